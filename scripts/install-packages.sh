#!/usr/bin/env bash
# Installs the Debian packages Quillbox needs to build, run and be tested,
# asking apt only when one of them is missing.
set -euo pipefail

packages=(
  cmake g++ make
  clang-14 libclang-rt-14-dev llvm-14
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev fonts-dejavu-core
  xvfb xauth xdotool trayer openbox x11-utils imagemagick desktop-file-utils
  dbus dbus-x11 haskell-status-notifier-item-utils libglib2.0-bin
  xdg-utils file
  # Wayland sessions: weston (no tray), sway with swaybar, screenshots, and
  # what the tests' own virtual mouse and keyboard build against.
  weston sway xwayland qt6-wayland grim x11-xserver-utils pkg-config libwayland-dev libxkbcommon-dev
  # GNOME Shell with the AppIndicator extension, run headless.
  gnome-shell gnome-shell-extension-appindicator
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
