#!/usr/bin/env bash
# Installs the Debian packages Quillbox needs, by what it is for, asking apt
# only when one of them is missing and saying which before it asks:
#
#   scripts/install-packages.sh run      to run it (the Qt libraries and its platform plugin, xdg-utils)
#   scripts/install-packages.sh build    to build it: run + compiler, CMake, Qt's headers
#   scripts/install-packages.sh test     to test it: build + clang and its sanitizers, Xvfb,
#                                        tray hosts, X tools, D-Bus (the default)
#   scripts/install-packages.sh --list SET   prints the set's packages, one a line, installs nothing
set -euo pipefail

run_packages=(
  libqt6widgets6 libqt6gui6 libqt6network6 qt6-qpa-plugins fonts-dejavu-core
  xdg-utils
)
build_packages=(
  cmake g++ make
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  # dpkg-buildflags, dpkg-shlibdeps: the Debian package (scripts/package.sh).
  dpkg-dev
)
test_packages=(
  clang-14 libclang-rt-14-dev llvm-14
  xvfb xauth xdotool trayer openbox x11-utils imagemagick desktop-file-utils
  dbus dbus-x11 haskell-status-notifier-item-utils libglib2.0-bin
  file
  # Validates the Debian package's AppStream metainfo (tst_install).
  appstream
  # The speed guard and the benchmarks (bench/).
  python3-xlib python3-dbus
  # The panels the end-to-end tests put the icon on (tst_e2e_panels); tint2
  # and openbox also frame the README's pictures (tst_e2e_readme), on a grey
  # background that xsetroot (x11-xserver-utils, below) paints.
  tint2 lxpanel xfce4-panel xfconf lxqt-panel
  # Wayland sessions: weston (no tray), sway with swaybar, screenshots, and
  # what the tests' own virtual mouse and keyboard build against.
  weston sway xwayland qt6-wayland grim x11-xserver-utils pkg-config libwayland-dev libxkbcommon-dev
  # GNOME Shell with the AppIndicator extension, run headless.
  gnome-shell gnome-shell-extension-appindicator
)

usage() {
  echo "usage: $0 [--list] [run|build|test]" >&2
  exit 2
}

list=0
if [ "${1:-}" = "--list" ]; then
  list=1
  shift
fi
[ $# -le 1 ] || usage
set_name=${1:-test}
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  build) packages=("${run_packages[@]}" "${build_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${build_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "To $set_name Quillbox, installing ${#missing[@]} Debian packages (and what they depend on): ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
