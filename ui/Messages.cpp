/*
 * Routes the program's message boxes through one presenter. ShowMessage and Ask drop blank text,
 * and ShowMessage also drops kinds outside 1 to 3. Everything else goes to the installed presenter
 * or, when none is installed, to a built-in one that shows a modal QMessageBox with the program's
 * title and icon. In a build with test seams, the built-in presenter also appends each box's kind,
 * title and text as a tab-separated line to the file the environment names.
 */
#include "ui/Messages.h"

#include "resources/Resources.h"
#include "ui/AppTitle.h"

#include <QFile>
#include <QMessageBox>

namespace quillbox::ui {

using resources::ProgramIcon;

namespace {

#ifdef QUILLBOX_TEST_SEAMS
// End-to-end tests cannot read a message box's text off the screen, so the
// real boxes also note what they show in the file this variable names. Only
// the program those tests run has it (quillbox_e2e), never quillbox.
void noteForTests(const QString &what, const QString &text)
{
    const QString logPath = qEnvironmentVariable("QUILLBOX_MESSAGE_LOG");
    // With the variable unset or empty, nothing is logged.
    if (logPath.isEmpty())
        return;
    QFile log(logPath);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write((what + QLatin1Char('\t') + AppTitle + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
}
#else
void noteForTests(const QString &, const QString &) {}
#endif

class MessageBoxPresenter final : public MessagePresenter
{
public:
    void showMessage(const QString &text, MessageKind kind) override
    {
        static const QLatin1String kindNames[] = {QLatin1String("information"), QLatin1String("exclamation"),
                                                  QLatin1String("critical")};
        // ShowMessage has already limited kind to 1 to 3, so kind - 1 indexes 0 to 2; for example,
        // Exclamation (2) logs exclamation.
        noteForTests(kindNames[kind - 1], text);
        const QMessageBox::Icon icon = kind == Information ? QMessageBox::Information
            : kind == Exclamation                          ? QMessageBox::Warning
                                                           : QMessageBox::Critical;
        QMessageBox box(icon, AppTitle, text, QMessageBox::Ok);
        box.setWindowIcon(ProgramIcon());
        box.exec();
    }

    bool ask(const QString &text) override
    {
        noteForTests(QStringLiteral("question"), text);
        QMessageBox box(QMessageBox::Question, AppTitle, text, QMessageBox::Yes | QMessageBox::No);
        box.setWindowIcon(ProgramIcon());
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
};

// Returns a reference to the static pointer, so SetMessagePresenter can assign it and presenter()
// can read it.
MessagePresenter *&installedPresenter()
{
    static MessagePresenter *presenter = nullptr;
    return presenter;
}

MessagePresenter &presenter()
{
    static MessageBoxPresenter messageBoxes;
    MessagePresenter *installed = installedPresenter();
    // A non-null installed presenter wins; otherwise the function-local message-box presenter is
    // used, built on first use.
    return installed ? *installed : messageBoxes;
}

// Empty text counts as blank because the loop never runs; only the space character is skipped, so
// a tab makes text non-blank.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

void SetMessagePresenter(MessagePresenter *presenter) { installedPresenter() = presenter; }

void ShowMessage(const QString &text, int kind)
{
    if (isBlank(text) || kind < Information || kind > Critical)
        return;
    presenter().showMessage(text, static_cast<MessageKind>(kind));
}

bool Ask(const QString &text)
{
    if (isBlank(text))
        return false;
    return presenter().ask(text);
}

} // namespace quillbox::ui
