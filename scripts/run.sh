#!/usr/bin/env bash
# Installs what is missing, builds Quillbox and starts it in the tray.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh build
scripts/build.sh
exec build/quillbox
