#!/usr/bin/env bash
# Copies three screenshots that the end-to-end tests leave in
# build/screenshots/ into docs/ for the README, cut to what they show:
#
#   scripts/test.sh -R 'tst_e2e_(traymenu|windows)' && scripts/update-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
shots=build/screenshots
mkdir -p docs

# The open menu beside the tray it came from: all that is not the desktop.
convert "$shots/menu-all.png" -trim +repage -bordercolor black -border 12 docs/menu.png

# A window alone: the tray at the top of the screen is blanked first.
for pair in window-configuration-misc:configuration window-about:about; do
  convert "$shots/${pair%%:*}.png" -fill black -draw 'rectangle 0,0 1023,47' \
    -trim +repage -bordercolor black -border 12 "docs/${pair##*:}.png"
done
ls -l docs/menu.png docs/configuration.png docs/about.png
