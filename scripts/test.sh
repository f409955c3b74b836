#!/usr/bin/env bash
# Installs what is missing, builds Quillbox and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
scripts/build.sh
cd build
ctest --output-on-failure --timeout 600 "$@"
