// Writes Quillbox.ini in the given directory over and over, so that a test
// can kill it at any instant:
//   keys   single writes, each a value that is one letter repeated, so that
//          a half-written file shows;
//   save   whole saves of the two AlternatingSettings by turns, as OK does;
//   start  first starts: no file, then the repair and the load.
#include "AlternatingSaves.h"

#include "common/IniDirectoryForTesting.h"

#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QFile>

using namespace quillbox::settings;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    SetIniDirectoryForTesting(QString::fromLocal8Bit(argv[1]));
    const QByteArray mode = argv[2];
    for (int i = 0;; ++i) {
        if (mode == "keys") {
            const QString key = QStringLiteral("Key%1").arg(i % 20);
            WriteMisc(key, QString(2000, QLatin1Char(static_cast<char>('a' + i % 26))));
        } else if (mode == "save") {
            const IniScope file;
            Settings settings = AlternatingSettings((i + 1) % 2);
            SaveSettings(settings, AlternatingChoices((i + 1) % 2));
            LoadSettings(settings);
        } else if (mode == "start") {
            QFile::remove(IniFilePath());
            const IniScope file;
            Settings settings;
            CheckSettings(settings, QStringLiteral("/"), QStringLiteral("/tmp"));
            LoadSettings(settings);
        } else {
            return 2;
        }
    }
}
