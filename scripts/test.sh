#!/usr/bin/env bash
# Installs what is missing, builds Quillbox and runs every test (extra
# arguments go to ctest); then builds it again with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ and runs the tests there,
# where any report of the sanitizers fails the run; then fuzzes the INI layer.
# QUILLBOX_STAGES picks stages: "main sanitize fuzz" (the default), or fewer.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=" ${QUILLBOX_STAGES:-main sanitize fuzz} "
root=$PWD

times=()
report_times() {
  [ ${#times[@]} -eq 0 ] && return
  echo "stage times:"
  printf '%s\n' "${times[@]}"
}
trap report_times EXIT

# stage NAME COMMAND...: runs the command and notes how long it took.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  "$@"
  times+=("$(printf '  %-16s %5d s' "$name" $((SECONDS - start)))")
}

main_tests() {
  (cd build && ctest --output-on-failure --timeout 600 "$@")
}

sanitizer_build() {
  cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLBOX_SANITIZE=ON -DQUILLBOX_FUZZ=ON -DQUILLBOX_WERROR=ON >/dev/null
  cmake --build build-asan --parallel "$(nproc)"
}

# Every test but the long kill runs. Reports go to files, so that those of
# the programs the end-to-end tests start are seen as well.
sanitizer_tests() (
  local logs=$root/build-asan/sanitizer-reports status=0
  rm -rf "$logs"
  mkdir -p "$logs"
  # Copies that the tests run as other users report here too.
  chmod 1777 "$logs"
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$logs/report"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/report"
  ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14 || true)
  export ASAN_SYMBOLIZER_PATH
  (cd build-asan && ctest --output-on-failure --timeout 900 -LE kill) || status=$?
  if [ -n "$(ls -A "$logs")" ]; then
    for report in "$logs"/*; do
      echo "--- $report"
      cat "$report"
    done
    echo "the sanitizers reported errors" >&2
    status=1
  fi
  return $status
)

stage "install" scripts/install-packages.sh
if [[ $stages == *" main "* ]]; then
  stage "build" scripts/build.sh -DQUILLBOX_WERROR=ON
  stage "tests" main_tests "$@"
fi
if [[ $stages == *" sanitize "* ]]; then
  stage "sanitizer build" sanitizer_build
  stage "sanitizer tests" sanitizer_tests
fi
if [[ $stages == *" fuzz "* ]]; then
  stage "fuzz" scripts/fuzz.sh 75
fi
