#!/usr/bin/env bash
# Builds Quillbox for release and packs the portable archive,
# build-release/quillbox-<version>-linux-x86_64.tar.gz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"
"$root/scripts/install-packages.sh" build
# Without the tests and the seams they need.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target quillbox --parallel "$(nproc)"
cd "$build"
cpack -G TGZ
