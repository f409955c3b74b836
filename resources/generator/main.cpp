// Draws every picture of the program and writes it into the resources
// folder, so the pictures can be changed in code and reviewed as a diff of
// this program. Run it after changing a drawing and commit what it writes.
//
//   quillbox_resource_generator [resources-dir] [--sheet contact-sheet.png]

#include "BackgroundArt.h"
#include "ContactSheet.h"
#include "Indexed.h"
#include "LogoArt.h"
#include "MenuIconArt.h"
#include "PictureFiles.h"
#include "ProgramIconArt.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStringList>
#include <QTextStream>

namespace {

bool write(const QString &dir, const QString &name, const QImage &image, int quality = -1)
{
    const QString path = dir + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path);
    if (quality >= 0)
        writer.setQuality(quality);
    if (writer.write(image))
        return true;
    QTextStream(stderr) << path << ": " << writer.errorString() << '\n';
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Text in the logo needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    QString sheetPath;
    if (const qsizetype at = args.indexOf(QStringLiteral("--sheet")); at >= 0 && at + 1 < args.size()) {
        sheetPath = args.at(at + 1);
        args.remove(at, 2);
    }
    const QString dir = args.isEmpty() ? QStringLiteral(QUILLBOX_RESOURCES_DIR) : args.first();

    bool ok = true;
    for (int size : ProgramIconSizes) {
        // The two classic sizes keep to 256 colours like the original icon.
        const QImage icon = ProgramIconImage(size);
        ok &= write(dir, ProgramIconFile(size), size == 16 || size == 32 ? ToIndexed8(icon) : icon);
    }
    for (int i = 0; i < MenuIconFileCount; ++i) {
        ok &= write(dir, MenuIconFile(i, 1), ToIndexed8(MenuIconImage(i, 16)));
        ok &= write(dir, MenuIconFile(i, 2), MenuIconImage(i, 32));
    }
    for (int number = 1; number <= 3; ++number)
        ok &= write(dir, BackgroundFile(number), BackgroundImage(number));
    ok &= write(dir, LogoFile, LogoImage(), 92);
    ok &= write(dir, Logo2xFile, LogoImage(2), 92);

    if (!sheetPath.isEmpty())
        ok &= ContactSheet(dir).save(sheetPath);
    return ok ? 0 : 1;
}
