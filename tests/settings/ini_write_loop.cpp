// Writes Quillbox.ini in the given directory over and over, so that a test
// can kill it at any instant: each write stores a value that is one letter
// repeated, so a half-written file shows.
#include "settings/IniFile.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    SetIniDirectoryForTesting(QString::fromLocal8Bit(argv[1]));
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("Key%1").arg(i % 20);
        WriteMisc(key, QString(2000, QLatin1Char('a' + i % 26)));
    }
}
