// Measures the work on the paths a user waits for: start-up's reading and
// repair of Quillbox.ini, single reads and writes, and a full save.
// Prints a table; run it from the build folder: ./bench/quillbox_bench
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QCoreApplication>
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
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    SetIniDirectoryForTesting(dir.path());

    int counter = 0;
    const Row rows[] = {
        {"first start: repair + load (no file)", 20, removeIni, startUp},
        {"later start: repair + load", 50, [] {}, startUp},
        {"ReadIni of the last key", 2000, [] {}, [] { ReadFiles(QStringLiteral("File99Desc")); }},
        {"WriteIni, value unchanged", 2000, [] {}, [] { WriteMisc(QStringLiteral("IconEffect"), QStringLiteral("1")); }},
        {"WriteIni, value changed (atomic replace)", 200, [] {},
         [&counter] { WriteMisc(QStringLiteral("IconEffect"), QString::number(++counter % 2)); }},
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
