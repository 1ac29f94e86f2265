#!/usr/bin/env bash
# The import as the runner starts it, measured from outside the program:
#  - a Strava activities.csv of 10,000 activities (3,300 runs over ten years)
#    into an empty folder: the syncs (counted by a preloaded shim, and by
#    strace where it is installed), the time on the clock, then the same with
#    every sync slowed to 5 ms, as on a laptop's disk;
#  - 1,000 GPX files of 1 MB in one command: the peak memory.
# Five rounds of each; the inputs are written by build/exchange_bench.
#
#   bench/import-bench.sh [FOLDER]      (default: a fresh folder under /tmp)
#
# Needs the test build (bash tools/setup.sh test, or build/ made by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${PACEWARD_BUILD_DIR:-build}"
cmake --build "$build_dir" -j "$(nproc)" --target paceward exchange_bench fsync_shim >/dev/null
program="$PWD/$build_dir/paceward"
shim="$PWD/$build_dir/fsync_shim.so"
root="${1:-$(mktemp -d /tmp/paceward-import-bench.XXXXXX)}"
mkdir -p "$root"
[[ -f "$root/gpx/0999.gpx" ]] || "$build_dir/exchange_bench" --write-inputs "$root"
report="$root/shim-report"

# One import into an empty folder, through the shim: its report line.
import_once() {
  local delay="$1"
  shift
  rm -rf "$root/years" "$report"
  mkdir "$root/years"
  PACEWARD_FSYNC_DELAY_MS="$delay" PACEWARD_SHIM_REPORT="$report" LD_PRELOAD="$shim" \
    "$program" import --tz UTC --dir "$root/years" "$@" >/dev/null
  echo "$(cat "$report"), $(find "$root/years" -name '*.DAT' | wc -l) year files"
}

echo "Strava activities.csv of 10,000 activities into an empty folder:"
for round in 1 2 3 4 5; do import_once 0 "$root/activities.csv"; done
echo "the same, every sync slowed to 5 ms:"
for round in 1 2 3 4 5; do import_once 5 "$root/activities.csv"; done
if command -v strace >/dev/null; then
  rm -rf "$root/years" && mkdir "$root/years"
  echo "strace -c -f, syncs of one import:"
  strace -c -f -e trace=fsync,fdatasync,sync_file_range -o "$root/strace" \
    "$program" import --tz UTC --dir "$root/years" "$root/activities.csv" >/dev/null
  grep -E 'fsync|fdatasync|sync_file_range|total' "$root/strace" || true
fi
echo "1,000 GPX files of 1 MB in one command:"
for round in 1 2 3; do import_once 0 "$root"/gpx/*.gpx; done
[[ $# -ge 1 ]] || rm -rf "$root"
