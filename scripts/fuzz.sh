#!/usr/bin/env bash
# Fuzzes the INI layer for SECONDS (default 75) with the sanitizer build's
# ini_fuzzer (scripts/test.sh builds it in build-asan/), starting from the
# kept inputs in tests/fuzz/. An input that crashes or breaks a promise is
# copied to tests/fuzz/regressions/, where the ordinary tests replay it, and
# the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-75}
build=${QUILLBOX_FUZZ_BUILD:-build-asan}
fuzzer=$build/tests/fuzz/ini_fuzzer
work=$build/fuzz
[ -x "$fuzzer" ] || { echo "no $fuzzer: run scripts/test.sh first" >&2; exit 2; }

mkdir -p "$work/corpus" "$work/artifacts"
rm -f "$work"/artifacts/*
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=60 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" tests/fuzz/corpus tests/fuzz/regressions \
  >"$work/log" 2>&1 || status=$?

found=("$work"/artifacts/*)
if [ "$status" -eq 0 ] && [ ! -e "${found[0]}" ]; then
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
  exit 0
fi

grep -v -E '^#[0-9]+ ' "$work/log" | tail -60
for input in "${found[@]}"; do
  [ -e "$input" ] || continue
  cp "$input" tests/fuzz/regressions/
  echo "saved as tests/fuzz/regressions/$(basename "$input"); its bytes in base64:"
  base64 "$input"
done
echo "the INI fuzzer failed (exit $status)" >&2
exit 1
