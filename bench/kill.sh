#!/usr/bin/env bash
# The kill and side-by-side tests at a larger scale: run entry killed with
# SIGKILL at random moments (TRIALS times), and two, four and eight copies of
# the program each adding RUNS runs to one year file at once, and an import of
# 1,000 runs killed at random moments (IMPORT_TRIALS times) and run again, and
# export --output killed at random moments (EXPORT_TRIALS times), onto a new
# name and over an old file, leaving no temporary.
#
#   bench/kill.sh [TRIALS [RUNS [IMPORT_TRIALS [EXPORT_TRIALS]]]]   defaults 1000, 200, 300, 300
#
# Needs the test build (bash tools/setup.sh test, or build/ made by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${PACEWARD_BUILD_DIR:-build}"
cmake --build "$build_dir" -j "$(nproc)" --target e2e_tests paceward >/dev/null
PACEWARD_KILL_TRIALS="${1:-1000}" PACEWARD_COPIES_RUNS="${2:-200}" \
  PACEWARD_IMPORT_KILL_TRIALS="${3:-300}" PACEWARD_EXPORT_KILL_TRIALS="${4:-300}" \
  "$build_dir/e2e_tests" \
  --gtest_filter='RunEntryKilled.*:RunEntrySideBySide.*:ImportKilled.*:ExportKilled.*'
