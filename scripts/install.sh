#!/usr/bin/env bash
# Builds Quillbox for release and installs it for the current user:
#
#   scripts/install.sh [PREFIX]                    PREFIX defaults to ~/.local
#   scripts/install.sh --build-dir DIR [PREFIX]    installs what DIR builds instead
#
# The program goes to PREFIX/lib/quillbox/ (its Quillbox.ini lives beside
# it, so PREFIX must be yours to write), a link to PREFIX/bin/, the menu
# entry and icons to PREFIX/share/. scripts/uninstall.sh PREFIX undoes it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build=""
if [ "${1:-}" = "--build-dir" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [--build-dir DIR] [PREFIX]" >&2; exit 2; }
  build="$2"
  shift 2
fi
[ $# -le 1 ] || { echo "usage: $0 [--build-dir DIR] [PREFIX]" >&2; exit 2; }
prefix="$(realpath -m -- "${1:-$HOME/.local}")"
case "$prefix" in
  *$'\n'* | *';'*) echo "$0: a prefix may not hold a line break or a ';'" >&2; exit 2 ;;
esac

"$root/scripts/install-packages.sh" build
if [ -z "$build" ]; then
  # A build of its own, without the tests and the seams they need.
  build="$root/build-release"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
# desktop_entry_values escapes the menu entry's Exec value at install time.
cmake --build "$build" --target quillbox desktop_entry_values --parallel "$(nproc)"

# A running copy keeps its program open; replace the file, not its content.
rm -f -- "$prefix/lib/quillbox/quillbox"
cmake --install "$build" --prefix "$prefix" --strip

echo "Installed Quillbox in $prefix: start it from the applications menu or with $prefix/bin/quillbox"
