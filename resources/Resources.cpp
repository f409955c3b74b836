#include "resources/Resources.h"

#include "resources/FileIconEngine.h"

#include <QCoreApplication>

#include <array>
#include <optional>

namespace quillbox::resources {

namespace {

QString picture(const QString &name) { return QStringLiteral(":/quillbox/") + name; }

QIcon newProgramIcon()
{
    // Every size the tray and window managers ask for, so none of them has
    // to scale a picture (the tray on a HiDPI panel takes 44 or 48).
    static constexpr std::array sizes{16, 22, 24, 32, 48, 64, 128, 256};
    QList<FileIconEngine::Picture> pictures;
    for (const int size : sizes)
        pictures.append({picture(QStringLiteral("icons/program-%1.png").arg(size)), QSize(size, size), {}});
    return QIcon(new FileIconEngine(pictures));
}

QIcon newMenuIcon(int index)
{
    return QIcon(new FileIconEngine({
        {picture(QStringLiteral("icons/menu-%1.png").arg(index)), QSize(16, 16), {}},
        {picture(QStringLiteral("icons/menu-%1@2x.png").arg(index)), QSize(32, 32), {}},
    }));
}

// Each picture is made on first use and shared from then on; the
// application's end drops them while the means to free them still exist.
struct Pictures
{
    std::optional<QIcon> programIcon;
    std::array<std::optional<QIcon>, MenuIconCount> menuIcons;
    std::array<std::optional<QPixmap>, 3> backgrounds;
};

Pictures *&thePictures()
{
    static Pictures *pictures = nullptr;
    return pictures;
}

void dropPictures()
{
    delete thePictures();
    thePictures() = nullptr;
}

Pictures &pictures()
{
    Pictures *&pictures = thePictures();
    if (!pictures) {
        pictures = new Pictures;
        qAddPostRoutine(dropPictures);
    }
    return *pictures;
}

template <typename T, typename Make> const T &made(std::optional<T> &slot, Make make)
{
    if (!slot)
        slot = make();
    return *slot;
}

} // namespace

QIcon ProgramIcon() { return made(pictures().programIcon, newProgramIcon); }

QIcon MenuIcon(int index)
{
    if (index < 0 || index >= MenuIconCount)
        return {};
    return made(pictures().menuIcons[index], [index] { return newMenuIcon(index); });
}

QPixmap BackgroundPicture(int number)
{
    if (number < 1 || number > 3)
        return {};
    return made(pictures().backgrounds[number - 1],
                [number] { return QPixmap(picture(QStringLiteral("backgrounds/background-%1.bmp").arg(number))); });
}

QPixmap Logo(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1)
        return QPixmap(picture(QStringLiteral("logo.jpg")));
    QPixmap logo(picture(QStringLiteral("logo@2x.jpg")));
    logo.setDevicePixelRatio(2);
    return logo;
}

} // namespace quillbox::resources
