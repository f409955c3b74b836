#!/usr/bin/env bash
# Builds Quillbox for release and packs the portable archive,
# build-release/quillbox-<version>-linux-x86_64.tar.gz, and the Debian
# package, build-release/quillbox_<version>_amd64.deb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"
"$root/scripts/install-packages.sh" build
# Without the tests and the seams they need; hardened as Debian builds its
# packages (fortified functions, a read-only GOT).
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --target quillbox --parallel "$(nproc)"
cd "$build"
cpack -G TGZ
"$root/packaging/make-deb.sh" "$build"
