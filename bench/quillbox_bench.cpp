// Measures the work on the paths a user waits for: start-up's reading and
// repair of Quillbox.ini, an OK's save and reload, single reads and writes,
// and building the menu on a click. Prints a table; run it from the build folder:
//   QT_QPA_PLATFORM=offscreen ./bench/quillbox_bench
#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "menu/ShowPopupMenu.h"
#include "settings/IniFile.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

struct Row
{
    const char *what;
    int repetitions;
    std::function<void()> setUp;
    std::function<void()> work;
};

void removeIni()
{
    QFile::remove(IniFilePath());
}

void startUp()
{
    const IniScope file;
    Settings settings;
    CheckSettings(settings, QStringLiteral("/"), QStringLiteral("/tmp"));
    LoadSettings(settings);
}

// What OK in the configuration window does with the settings it holds.
void pressOk(Settings settings)
{
    const IniScope file;
    SaveSettings(settings, OptionChoices{});
    LoadSettings(settings);
}

// The file an OK leaves after a first start: the empty keys of the free
// slots removed, so that the next start writes them back.
void writeFileAfterSave()
{
    removeIni();
    startUp();
    Settings settings;
    LoadSettings(settings);
    pressOk(settings);
}

// 10 MB of random bytes: a hostile or broken file must not hold start-up up.
void writeRandomFile()
{
    static const QByteArray bytes = [] {
        QByteArray random(10 * 1024 * 1024, '\0');
        QRandomGenerator generator(8);
        generator.fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        return random;
    }();
    QFile file(IniFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

Settings fullSettings(const QString &descSuffix)
{
    Settings settings;
    for (int i = 0; i < EntrySlots; ++i) {
        settings.FolderEntries[i] = {QStringLiteral("/folder/%1").arg(i), QStringLiteral("Folder %1").arg(i) + descSuffix};
        settings.FileEntries[i] = {QStringLiteral("/file/%1").arg(i), QStringLiteral("File %1").arg(i) + descSuffix};
    }
    return settings;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    SetIniDirectoryForTesting(dir.path());

    Settings full = fullSettings(QString());
    full.IconEffect = full.BoldEffect = full.ButtonEffect = full.BackgroundEffect = QStringLiteral("1");
    // Two sets of 2 x 100 entries that differ in every description.
    const Settings fullA = fullSettings(QStringLiteral(" a"));
    const Settings fullB = fullSettings(QStringLiteral(" b"));
    FormMenu form;
    PopupMenu ctlPopupMenu;

    int counter = 0;
    Settings loaded;
    const Row rows[] = {
        {"first start: repair + load (no file)", 20, removeIni, startUp},
        {"start after a save: repair + load", 20, writeFileAfterSave, startUp},
        {"later start: repair + load", 50, [] {}, startUp},
        {"start, 10 MB of random bytes as the file", 3, writeRandomFile, startUp},
        {"OK after a first start: save + load", 10,
         [&loaded] {
             removeIni();
             startUp();
             LoadSettings(loaded);
         },
         [&loaded] { pressOk(loaded); }},
        {"OK, 2 x 100 entries, all changed: save + load", 10, [&] { pressOk(fullA); }, [&] { pressOk(fullB); }},
        {"ReadIni of the last key", 2000, [] {}, [] { ReadFiles(QStringLiteral("File99Desc")); }},
        {"WriteIni, value unchanged", 2000, [] {}, [] { WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1")); }},
        {"WriteIni, value changed (atomic replace)", 200, [] {},
         [&counter] { WriteMisc(QStringLiteral("IconEffect"), QString::number(++counter % 2)); }},
        {"menu build, 2 x 100 entries, all effects", 200, [] {},
         [&] { BuildPopupMenu(ctlPopupMenu, form, full); }},
    };

    std::printf("%-48s %8s %12s\n", "operation", "runs", "ms per run");
    for (const Row &row : rows) {
        qint64 total = 0;
        for (int i = 0; i < row.repetitions; ++i) {
            row.setUp();
            QElapsedTimer timer;
            timer.start();
            row.work();
            total += timer.nsecsElapsed();
        }
        std::printf("%-48s %8d %12.3f\n", row.what, row.repetitions, total / 1e6 / row.repetitions);
    }
    return 0;
}
