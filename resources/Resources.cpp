#include "resources/Resources.h"

#include <array>

namespace {

QString picture(const QString &name) { return QStringLiteral(":/quillbox/") + name; }

} // namespace

QIcon ProgramIcon()
{
    // Every size the tray and window managers ask for, so none of them has
    // to scale a picture (the tray on a HiDPI panel takes 44 or 48).
    static constexpr std::array sizes{16, 22, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(picture(QStringLiteral("icons/program-%1.png").arg(size)), QSize(size, size));
    return icon;
}

QIcon MenuIcon(int index)
{
    if (index < 0 || index >= MenuIconCount)
        return {};
    QIcon icon;
    icon.addFile(picture(QStringLiteral("icons/menu-%1.png").arg(index)), QSize(16, 16));
    icon.addFile(picture(QStringLiteral("icons/menu-%1@2x.png").arg(index)), QSize(32, 32));
    return icon;
}

QPixmap BackgroundPicture(int number)
{
    if (number < 1 || number > 3)
        return {};
    return QPixmap(picture(QStringLiteral("backgrounds/background-%1.bmp").arg(number)));
}

QPixmap Logo() { return QPixmap(picture(QStringLiteral("logo.jpg"))); }
