#!/usr/bin/env bash
# Configures and builds Quillbox and its tests in build/; arguments go to
# cmake's configure step (scripts/test.sh adds -DQUILLBOX_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
