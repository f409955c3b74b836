// Measures the work on the paths a user waits for: start-up's reading and
// repair of Quillbox.ini, an OK's save and reload, single reads and writes,
// building the menu on a click and opening it, and the memory the menu
// holds over many openings.
// Prints tables; run it from the build folder:
//   QT_QPA_PLATFORM=offscreen ./bench/quillbox_bench
// or on an X display (QT_QPA_PLATFORM=xcb) to open real menu windows.
#include "common/IniDirectoryForTesting.h"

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
#include <QTest>

#include <cstdio>
#include <functional>

using namespace quillbox::settings;
using namespace quillbox::menu;

namespace {

struct Row
{
    const char *what;
    int repetitions;
    std::function<void()> setUp;
    std::function<void()> work;
};

void removeIni() { QFile::remove(IniFilePath()); }

void startUp()
{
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

// 2 x 100 entries whose descriptions end in descSuffix.
Settings changedSettings(const QString &descSuffix)
{
    Settings settings;
    for (int i = 0; i < EntrySlots; ++i) {
        settings.FolderEntries[i] = {QStringLiteral("/folder/%1").arg(i),
                                     QStringLiteral("Folder %1").arg(i) + descSuffix};
        settings.FileEntries[i] = {QStringLiteral("/file/%1").arg(i), QStringLiteral("File %1").arg(i) + descSuffix};
    }
    return settings;
}

// What a first start leaves: two entries per list, icons on.
Settings defaultSettings()
{
    removeIni();
    Settings settings;
    CheckSettings(settings, QStringLiteral("/"), QStringLiteral("/tmp"));
    LoadSettings(settings);
    return settings;
}

// A hundred folders and a hundred files, every effect on (as the perf
// fixture quillbox-200-entries.ini).
Settings fullSettings()
{
    Settings settings;
    settings.IconEffect = settings.BoldEffect = settings.ButtonEffect = settings.BackgroundEffect = QStringLiteral("1");
    settings.BackgroundNumber = QStringLiteral("1");
    for (int i = 0; i < EntrySlots; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        settings.FolderEntries[i] = {QStringLiteral("/tmp/folder-%1 with a longer name").arg(number),
                                     QStringLiteral("Folder entry number %1").arg(i)};
        settings.FileEntries[i] = {QStringLiteral("/tmp/file-%1 with a longer name").arg(number),
                                   QStringLiteral("File entry number %1").arg(i)};
    }
    return settings;
}

// One opening as a click makes it: rebuild, pop up until the menu is on
// the screen, and close again.
void openAndClose(PopupMenu &popup, FormMenu &form, const Settings &settings)
{
    BuildPopupMenu(popup, form, settings);
    form.mainMenu->popup(QPoint(100, 100));
    (void)QTest::qWaitForWindowExposed(form.mainMenu);
    form.mainMenu->hide();
    QCoreApplication::processEvents();
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void printTimes(const QList<Row> &rows)
{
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
        std::printf("%-48s %8d %12.3f\n", row.what, row.repetitions,
                    static_cast<double>(total) / 1e6 / row.repetitions);
    }
}

// Resident memory after 10 and after 1,000 openings of the menu.
void printGrowth(const char *what, const Settings &settings)
{
    FormMenu form;
    PopupMenu popup;
    for (int i = 0; i < 10; ++i)
        openAndClose(popup, form, settings);
    const long after10 = residentKiB();
    for (int i = 10; i < 1000; ++i)
        openAndClose(popup, form, settings);
    const long after1000 = residentKiB();
    std::printf("%-32s %10ld %12ld %14.2f\n", what, after10, after1000, static_cast<double>(after1000 - after10) / 990.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    SetIniDirectoryForTesting(dir.path());

    const Settings defaults = defaultSettings();
    const Settings full = fullSettings();
    FormMenu form;
    PopupMenu popup;

    // Two sets of 2 x 100 entries that differ in every description.
    const Settings changedA = changedSettings(QStringLiteral(" a"));
    const Settings changedB = changedSettings(QStringLiteral(" b"));
    Settings loaded;
    int counter = 0;
    printTimes({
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
        {"OK, 2 x 100 entries, all changed: save + load", 10, [&] { pressOk(changedA); }, [&] { pressOk(changedB); }},
        {"ReadIni of the last key", 2000, [] {},
         [] { ReadIni(QStringLiteral("Files"), QStringLiteral("File99Desc")); }},
        {"WriteIni, value unchanged", 2000, [] {},
         [] { WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1")); }},
        {"WriteIni, value changed (atomic replace)", 200, [] {},
         [&counter] { WriteMisc(QStringLiteral("IconEffect"), QString::number(++counter % 2)); }},
        {"menu build, default entries", 2000, [] {}, [&] { BuildPopupMenu(popup, form, defaults); }},
        {"menu build, 2 x 100 entries, all effects", 500, [] {}, [&] { BuildPopupMenu(popup, form, full); }},
        {"menu build + open + close, default entries", 200, [] {}, [&] { openAndClose(popup, form, defaults); }},
        {"menu build + open + close, 200 entries, effects", 200, [] {}, [&] { openAndClose(popup, form, full); }},
    });

    std::printf("\n%-32s %10s %12s %14s\n", "resident memory over openings", "KiB at 10", "KiB at 1000", "KiB/opening");
    printGrowth("default entries", defaults);
    printGrowth("200 entries, all effects", full);
    return 0;
}
