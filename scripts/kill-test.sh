#!/usr/bin/env bash
# Kills the real program RUNS times (default 200) at random instants during
# a first start and during an OK, checking each time that Quillbox.ini is the
# old or the new file and that the next start works. Needs the build of
# scripts/test.sh (build/). QUILLBOX_KILL_SEED=N repeats the instants of a run.
set -euo pipefail
cd "$(dirname "$0")/../build"
export QUILLBOX_KILL_RUNS=${1:-200}
export QUILLBOX_TEST_BINARY_DIR=$PWD
exec tests/e2e/tst_e2e_kill
