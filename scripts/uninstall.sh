#!/usr/bin/env bash
# Removes what scripts/install.sh installed into PREFIX (default ~/.local),
# exactly that, as its manifest lists it. Quillbox.ini, the settings, stays.
#
#   scripts/uninstall.sh [PREFIX]
set -euo pipefail

[ $# -le 1 ] || { echo "usage: $0 [PREFIX]" >&2; exit 2; }
prefix="$(realpath -m -- "${1:-$HOME/.local}")"
home="$prefix/lib/quillbox"
manifest="$home/install-manifest.txt"
if [ ! -f "$manifest" ]; then
  echo "$0: no Quillbox installed in $prefix ($manifest is missing)" >&2
  exit 1
fi

folders=()
while IFS= read -r line; do
  path="$prefix/${line:2}"
  case "/${line:2}/" in */../*) continue ;; esac # never outside the prefix
  case "$line" in
    "f "*) rm -f -- "$path" ;;
    "d "*) folders+=("$path") ;;
  esac
done <"$manifest"
rm -f -- "$manifest"

# Folders the install made, deepest first, as long as nothing else is in them.
if [ ${#folders[@]} -gt 0 ]; then
  while IFS= read -r folder; do
    rmdir -- "$folder" 2>/dev/null || true
  done < <(printf '%s\n' "${folders[@]}" | sort -r)
fi

# Desktops read an icon cache that is newer than its folders: rebuild one
# that is there.
hicolor="$prefix/share/icons/hicolor"
if command -v gtk-update-icon-cache >/dev/null; then
  if [ -f "$hicolor/index.theme" ]; then
    gtk-update-icon-cache --quiet --force "$hicolor" || true
  elif [ -f "$hicolor/icon-theme.cache" ]; then
    gtk-update-icon-cache --quiet --force --ignore-theme-index "$hicolor" || true
  fi
fi

# "Start with the desktop" of this copy would start nothing any more.
config="${XDG_CONFIG_HOME:-}"
[[ "$config" == /* ]] || config="$HOME/.config"
autostart="$config/autostart/quillbox.desktop"
if [ -f "$autostart" ] && grep -qxF "TryExec=$home/quillbox" "$autostart"; then
  rm -f -- "$autostart"
  echo "Removed $autostart: this copy no longer starts with the desktop."
fi

echo "Uninstalled Quillbox from $prefix."
if [ -e "$home/Quillbox.ini" ]; then
  echo "Kept your settings, $home/Quillbox.ini; delete it (and the folder) if you no longer want them."
fi
