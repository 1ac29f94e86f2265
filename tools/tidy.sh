#!/usr/bin/env bash
# Runs clang-tidy (Debian's clang-tidy 14, by .clang-tidy) over the C++ files
# under src/, tests/, bench/ and tools/, with the compile commands of a Clang
# build, and fails on any finding: the baseline is zero.
#   tools/tidy.sh [BUILD_DIR]   a Clang build folder (default build-tidy/,
#                               configured here when it does not exist)
# A finding in a header is named once, not once for each file including it.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

for tool in clang-tidy-14 run-clang-tidy-14 clang++; do
  command -v "$tool" >/dev/null || { echo "tidy.sh: $tool is not installed" >&2; exit 69; }
done
build_dir="$(realpath -m "${1:-build-tidy}")"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# clang-tidy parses as Clang does: a GCC build's flags would be another compiler's.
if ! grep -qE '^CMAKE_CXX_COMPILER:[A-Z]+=.*clang\+\+[-0-9]*$' "$build_dir/CMakeCache.txt"; then
  echo "tidy.sh: $build_dir is not a Clang build" >&2
  exit 64
fi
[ -f "$build_dir/compile_commands.json" ] || {
  echo "tidy.sh: $build_dir has no compile_commands.json" >&2
  exit 64
}

log="$build_dir/tidy.log"
status=0
run-clang-tidy-14 -clang-tidy-binary "$(command -v clang-tidy-14)" -p "$build_dir" -quiet \
  -j "${PACEWARD_TIDY_JOBS:-$(nproc)}" "^$root/(src|tests|bench|tools)/" >"$log" 2>&1 || status=$?
# run-clang-tidy colours its output whatever the terminal.
mapfile -t findings < <(sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -E "^$root/[^:]+:[0-9]+:[0-9]+: (warning|error): " | sed "s|^$root/||" | sort -u)
if ((${#findings[@]})); then
  printf '%s\n' "${findings[@]}" >&2
  echo "tidy.sh: findings: ${#findings[@]} (the whole output is in $log)" >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  echo "tidy.sh: clang-tidy failed (see $log)" >&2
  exit 1
fi
echo "tidy.sh: no findings"
