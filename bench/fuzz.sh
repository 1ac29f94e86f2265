#!/usr/bin/env bash
# Builds the fuzz targets with Clang and libFuzzer (under ASan and UBSan) and
# runs each of them, starting from its seed corpus and dictionary.
#
#   bench/fuzz.sh SECONDS [TARGET...]    each target for that many seconds
#   bench/fuzz.sh --runs N [TARGET...]   each target for N inputs (what the tests run)
#
# New inputs go to build-fuzz/corpus/TARGET, never into the seeds; a finding
# stops its target, leaves its input in build-fuzz/findings/ and makes the
# script fail. The last lines give the inputs run per target.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-60}" in
  --runs) limit=(-runs="${2:?--runs needs a count}"); shift 2 ;;
  *[!0-9]*) echo "usage: bench/fuzz.sh SECONDS | --runs N [TARGET...]" >&2; exit 64 ;;
  *) limit=(-max_total_time="${1:-60}"); shift || true ;;
esac

build_dir="${PACEWARD_FUZZ_BUILD_DIR:-build-fuzz}"
targets=(year_reader year_load round_trip script_parser line_editor csv_reader fit_decoder
         activity_xml archive_reader whole_import)
(($#)) && targets=("$@")
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPACEWARD_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]/%/_fuzz}" >/dev/null

mkdir -p "$build_dir/findings"
failed=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  dictionary=()
  [ -f "tests/fuzz/$target.dict" ] && dictionary=(-dict="tests/fuzz/$target.dict")
  log="$build_dir/findings/$target.log"
  if "$build_dir/${target}_fuzz" "${limit[@]}" "${dictionary[@]}" -max_len=4096 -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build_dir/findings/$target-" \
       "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    outcome="no finding"
  else
    outcome="FINDING (see $log)"
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  summary+=("$(printf '%-14s %12s inputs  %s' "$target" "$runs" "$outcome")")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
