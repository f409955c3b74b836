#!/usr/bin/env bash
# Installs what is missing, builds Quillbox and runs every test (extra
# arguments go to ctest); then builds it again with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ and runs the tests there,
# where any report of the sanitizers fails the run; then fuzzes the INI layer.
# QUILLBOX_STAGES picks stages: "main sanitize fuzz" (the default), or fewer.
# Every stage runs even when an earlier one failed (except those that need
# what failed); the failures are listed at the end, and the exit status is
# non-zero when there was any.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=" ${QUILLBOX_STAGES:-main sanitize fuzz} "
root=$PWD

times=()
failed=()

# stage NAME COMMAND...: runs the command, notes how long it took and
# whether it failed; returns its status without ending the script.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "=== $name"
  "$@" || status=$?
  times+=("$(printf '  %-16s %5d s' "$name" $((SECONDS - start)))")
  if [ "$status" -ne 0 ]; then
    failed+=("$name (exit $status)")
    echo "=== $name failed (exit $status)" >&2
  fi
  return "$status"
}

# skip NAME REASON: a stage that cannot run because one it needs failed.
skip() {
  failed+=("$1 (not run: $2)")
  echo "=== $1 not run: $2" >&2
}

# The tests run side by side, one a core: each end-to-end test has its own
# X server, bus and folders, and most of their time is spent waiting for
# windows. The speed guard still runs alone (RUN_SERIAL).
jobs=$(nproc)

main_tests() {
  (cd build && ctest --output-on-failure --timeout 600 --parallel "$jobs" "$@")
}

# Chained with &&: a stage runs where "set -e" does not stop at a failure.
sanitizer_build() {
  cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLBOX_SANITIZE=ON -DQUILLBOX_FUZZ=ON -DQUILLBOX_WERROR=ON >/dev/null &&
    cmake --build build-asan --parallel "$(nproc)"
}

# Every test but the long kill and the speed guard (the sanitizers change
# what it measures) runs. Reports go to files, so that those of the programs
# the end-to-end tests start are seen as well.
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
  (cd build-asan && ctest --output-on-failure --timeout 900 --parallel "$jobs" -LE 'kill|perf') || status=$?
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

# A failed install is reported, but what is already there may still do.
stage "install" scripts/install-packages.sh test || true
if [[ $stages == *" main "* ]]; then
  if stage "build" scripts/build.sh -DQUILLBOX_WERROR=ON; then
    stage "tests" main_tests "$@" || true
  else
    skip "tests" "the build failed"
  fi
fi
# The fuzzer comes from the sanitizer build: without that stage, from an
# earlier run.
sanitizer_built=1
if [[ $stages == *" sanitize "* ]]; then
  if stage "sanitizer build" sanitizer_build; then
    stage "sanitizer tests" sanitizer_tests || true
  else
    sanitizer_built=0
    skip "sanitizer tests" "the sanitizer build failed"
  fi
fi
if [[ $stages == *" fuzz "* ]]; then
  if [ "$sanitizer_built" -eq 1 ]; then
    stage "fuzz" scripts/fuzz.sh 75 || true
  else
    skip "fuzz" "the sanitizer build, which makes its fuzzer, failed"
  fi
fi

echo "stage times:"
printf '%s\n' "${times[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all stages passed"
