// Measures the work on the paths a user waits for: start-up's reading and
// repair of Quillbox.ini, single reads and writes, and building the menu on
// a click. Prints a table; run it from the build folder:
//   QT_QPA_PLATFORM=offscreen ./bench/quillbox_bench
#include "menu/FormMenu.h"
#include "menu/PopupMenu.h"
#include "menu/ShowPopupMenu.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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
    Settings settings;
    CheckSettings(settings, QStringLiteral("/"), QStringLiteral("/tmp"));
    LoadSettings(settings);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    SetIniDirectoryForTesting(dir.path());

    Settings full;
    full.IconEffect = full.BoldEffect = full.ButtonEffect = full.BackgroundEffect = QStringLiteral("1");
    for (int i = 0; i < EntrySlots; ++i) {
        full.FolderEntries[i] = {QStringLiteral("/folder/%1").arg(i), QStringLiteral("Folder %1").arg(i)};
        full.FileEntries[i] = {QStringLiteral("/file/%1").arg(i), QStringLiteral("File %1").arg(i)};
    }
    FormMenu form;
    PopupMenu ctlPopupMenu;

    int counter = 0;
    const Row rows[] = {
        {"first start: repair + load (no file)", 20, removeIni, startUp},
        {"later start: repair + load", 50, [] {}, startUp},
        {"ReadIni of the last key", 2000, [] {}, [] { ReadFiles(QStringLiteral("File99Desc")); }},
        {"WriteIni, value unchanged", 2000, [] {}, [] { WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1")); }},
        {"WriteIni, value changed (atomic replace)", 200, [] {},
         [&counter] { WriteMisc(QStringLiteral("IconEffect"), QString::number(++counter % 2)); }},
        {"menu build, 2 x 100 entries, all effects", 200, [] {},
         [&] { BuildPopupMenu(ctlPopupMenu, form, full); }},
    };

    std::printf("%-44s %8s %12s\n", "operation", "runs", "ms per run");
    for (const Row &row : rows) {
        qint64 total = 0;
        for (int i = 0; i < row.repetitions; ++i) {
            row.setUp();
            QElapsedTimer timer;
            timer.start();
            row.work();
            total += timer.nsecsElapsed();
        }
        std::printf("%-44s %8d %12.3f\n", row.what, row.repetitions, total / 1e6 / row.repetitions);
    }
    return 0;
}
