#!/usr/bin/env bash
# Packs quillbox_<version>_<arch>.deb from a build folder where quillbox is
# built: packaging/make-deb.sh BUILD_DIR [OUTPUT_DIR]. Prints the package's
# path. The run-time dependencies are what dpkg-shlibdeps finds the program
# linked against, plus what it loads or starts by name: Qt's platform
# plugins and xdg-open.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mkdir -p "${2:-$1}" && cd "${2:-$1}" && pwd)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/quillbox"

DESTDIR="$root" cmake --install "$build" --component Debian --prefix /usr --strip >/dev/null
# What strip leaves that nothing at run time reads.
strip --remove-section=.comment --remove-section=.note "$root/usr/lib/quillbox/quillbox"
doc="$root/usr/share/doc/quillbox"
gzip -9n "$root/usr/share/man/man1/quillbox.1"
# A native package: its Debian changelog is changelog.gz.
date="$(date -R -d "@${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || date +%s)}")"
printf 'quillbox (%s) unstable; urgency=medium\n\n  * Quillbox %s; see CHANGELOG.md in the sources.\n\n -- %s  %s\n' \
  "$version" "$version" "The Quillbox developers <developers@quillbox.org>" "$date" | gzip -9n >"$doc/changelog.gz"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/lib/quillbox/quillbox"

# dpkg-shlibdeps reads the package's name from a debian/control.
mkdir -p "$stage/debian" "$root/DEBIAN"
printf 'Source: quillbox\n\nPackage: quillbox\nArchitecture: any\n' >"$stage/debian/control"
shlibs="$(cd "$stage" && dpkg-shlibdeps -O -e"$root/usr/lib/quillbox/quillbox" | sed -n 's/^shlibs:Depends=//p')"
[ -n "$shlibs" ] || { echo "make-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

cat >"$root/DEBIAN/control" <<CONTROL
Package: quillbox
Version: $version
Architecture: $arch
Maintainer: The Quillbox developers <developers@quillbox.org>
Installed-Size: $(du -sk --apparent-size "$root/usr" | cut -f1)
Depends: $shlibs, qt6-qpa-plugins, xdg-utils
Recommends: fonts-dejavu-core
Section: utils
Priority: optional
Description: folders and files a click away in the notification area
 Quillbox puts an icon in the desktop's notification area (system tray). A
 click on it opens a menu of your favourite folders and files, plus a few
 fixed commands; choosing an entry opens it with the desktop's default
 program. quillbox --menu opens the menu at the pointer, for a keyboard
 shortcut or a desktop without a notification area.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/quillbox_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
