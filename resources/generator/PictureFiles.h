#pragma once

#include <QString>

#include <array>

// Where each picture is stored, relative to the resources folder; the names
// the program's resource list embeds.
inline constexpr std::array<int, 8> ProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};
inline constexpr int MenuIconFileCount = 8;

inline QString ProgramIconFile(int size) { return QStringLiteral("icons/program-%1.png").arg(size); }

// scale 1 gives the 16-pixel file, 2 its 32-pixel twin for HiDPI menus.
inline QString MenuIconFile(int index, int scale)
{
    return scale == 2 ? QStringLiteral("icons/menu-%1@2x.png").arg(index)
                      : QStringLiteral("icons/menu-%1.png").arg(index);
}

inline QString BackgroundFile(int number) { return QStringLiteral("backgrounds/background-%1.bmp").arg(number); }

inline const QString LogoFile = QStringLiteral("logo.jpg");
inline const QString Logo2xFile = QStringLiteral("logo@2x.jpg");
