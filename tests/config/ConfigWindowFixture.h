#pragma once

#include "ConfigTestSupport.h"
#include "common/IniFixture.h"
#include "common/ScriptedPresenter.h"

#include "config/ConfigWindow.h"
#include "platform/ByteText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

// The configuration window over a Quillbox.ini of the test's own, loaded
// as at start-up, with message boxes and choosers scripted.
class ConfigWindowFixture
{
public:
    // Writes the file, repairs it as a start does (unless told not to), and
    // loads the window.
    void start(const QByteArray &ini, bool repair = true)
    {
        m_window.reset();
        m_ini = std::make_unique<IniFixture>();
        m_ini->write(ini);
        settings = quillbox::settings::Settings();
        if (repair)
            quillbox::settings::CheckSettings(settings, QStringLiteral("/"), QStringLiteral("/tmp"));
        m_window = std::make_unique<quillbox::config::ConfigWindow>(settings);
        m_window->reloadFromFile();
        presenter.shown.clear();
    }

    // Also forgets the scripts, whose actions may refer to a finished
    // test's locals.
    void stop()
    {
        m_window.reset();
        m_ini.reset();
        presenter.shown.clear();
        presenter.answers.clear();
        presenter.whenShown = nullptr;
        chooser.path.clear();
        chooser.requests.clear();
    }

    quillbox::config::ConfigWindow *window() const { return m_window.get(); }
    IniFixture &ini() const { return *m_ini; }
    QDialog *defineDialog() const { return m_window->findChild<QDialog *>(QStringLiteral("frmDefine")); }

    template <typename Control> Control *control(const char *name) const { return Find<Control>(m_window.get(), name); }
    QCheckBox *checkBox(const char *name) const { return control<QCheckBox>(name); }
    QListWidget *list(quillbox::settings::EntryKind kind) const
    {
        return control<QListWidget>(kind == quillbox::settings::EntryKind::Folder ? "lstFolders" : "lstFiles");
    }
    QLineEdit *nameEdit() const { return defineDialog()->findChild<QLineEdit *>(QStringLiteral("txtName")); }
    QLineEdit *descriptionEdit() const
    {
        return defineDialog()->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
    }
    QPushButton *defineButton(const char *name) const
    {
        return defineDialog()->findChild<QPushButton *>(QLatin1String(name));
    }

    // Clicks one of the six list buttons ("Add", "Edit", "Delete").
    void clickListButton(quillbox::settings::EntryKind kind, const char *operation) const
    {
        const QString name = QStringLiteral("btn")
            + (kind == quillbox::settings::EntryKind::Folder ? QStringLiteral("Folder") : QStringLiteral("File"))
            + QLatin1String(operation);
        m_window->findChild<QPushButton *>(name)->click();
    }

    // Opens the window as the menu does and closes it with "btnOk" or
    // "btnCancel"; false when it did not close that way.
    bool openAndClose(const char *button) const
    {
        ModalScript script(m_window.get(), [this, button] {
            m_window->findChild<QPushButton *>(QLatin1String(button), Qt::FindDirectChildrenOnly)->click();
        });
        m_window->ShowConfiguration();
        return script.ran && !script.leftOpen && !m_window->isVisible();
    }

    QStringList items(quillbox::settings::EntryKind kind) const
    {
        QStringList texts;
        for (int i = 0; i < list(kind)->count(); ++i)
            texts.append(list(kind)->item(i)->text());
        return texts;
    }

    // Item k of each list box shows slot k; the slots after the items are
    // free.
    bool listsMatchSlots() const
    {
        for (const quillbox::settings::EntryKind kind :
             {quillbox::settings::EntryKind::Folder, quillbox::settings::EntryKind::File}) {
            const quillbox::settings::EntryList &entries = settings.entries(kind);
            const int count = list(kind)->count();
            for (int k = 0; k < quillbox::settings::EntrySlots; ++k) {
                const bool ok = k < count ? entries[k].isUsed()
                        && quillbox::platform::ByteText::readable(entries[k].Desc) == list(kind)->item(k)->text()
                                          : !entries[k].isUsed();
                if (!ok) {
                    qWarning("slot %d of list %d does not match its list box", k, int(kind));
                    return false;
                }
            }
        }
        return true;
    }

    quillbox::settings::Settings settings;
    ScriptedPresenter presenter;
    ScriptedChooser chooser;

private:
    std::unique_ptr<IniFixture> m_ini;
    std::unique_ptr<quillbox::config::ConfigWindow> m_window;
};

// A Quillbox.ini with the given options and entries; entry i of a list is
// stored under index i unless indexes says otherwise.
inline QByteArray IniText(const QList<std::pair<const char *, const char *>> &misc, const QStringList &folderDescs,
                          const QStringList &fileDescs = {QStringLiteral("Regedit")},
                          const QList<int> &folderIndexes = {})
{
    QByteArray text = "[Misc]\n";
    for (const auto &[key, value] : misc)
        text += QByteArray(key) + '=' + value + '\n';
    const auto entries = [](const QByteArray &prefix, const QStringList &descs, const QList<int> &indexes) {
        QByteArray lines;
        for (int i = 0; i < descs.size(); ++i) {
            const QByteArray index = QByteArray::number(indexes.isEmpty() ? i : indexes[i]);
            lines += prefix + index + "Path=/path/" + descs[i].toUtf8() + '\n' + prefix + index
                + "Desc=" + descs[i].toUtf8() + '\n';
        }
        return lines;
    };
    text += "[Folders]\n" + entries("Folder", folderDescs, folderIndexes);
    text += "[Files]\n" + entries("File", fileDescs, {});
    return text;
}
