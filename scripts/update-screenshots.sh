#!/usr/bin/env bash
# Takes the README's pictures anew and puts them in docs/: the menu open at
# its tray icon on a panel (menu.png), the configuration window
# (configuration.png) and the About box (about.png). They show the program
# built in build/ on an Xvfb desktop of their own, with openbox framing the
# windows, a tint2 panel and a plain grey background, each cut to what it
# shows and a margin around it (tests/e2e/tst_e2e_readme.cpp):
#
#   scripts/update-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh test
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tst_e2e_readme --parallel "$(nproc)"
rm -f build/screenshots/readme-*.png
(cd build && ctest -R '^tst_e2e_readme_screenshots$' --output-on-failure)

mkdir -p docs
for name in menu configuration about; do
  cp "build/screenshots/readme-$name.png" "docs/$name.png"
done
ls -l docs/menu.png docs/configuration.png docs/about.png
