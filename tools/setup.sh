#!/usr/bin/env bash
# Sets PACEWARD up on Debian 12: installs what is missing, builds, then
# starts the program ("run"), runs every test ("test") or measures the window
# under Xvfb ("bench"). Extra arguments after "run" go to paceward.
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-run}"
shift || true

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
          libgtest-dev console-setup-linux)
# The tests also build the fuzz targets with Clang and its libFuzzer.
if [ "$what" = test ]; then packages+=(clang libclang-rt-14-dev); fi
# Only the window benchmark needs an X server of its own and a hand on it.
if [ "$what" = bench ]; then packages+=(xvfb xdotool bc); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir="${PACEWARD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PACEWARD_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"

case "$what" in
  run)  exec "$build_dir/paceward" "$@" ;;
  test)
    ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
    # Then each fuzz target for a bounded number of inputs (PACEWARD_FUZZ_RUNS,
    # 0 for none). They are built under ASan and UBSan already, so the
    # sanitized pass leaves them out.
    fuzz_runs="${PACEWARD_FUZZ_RUNS:-20000}"
    if [ "$fuzz_runs" != 0 ] && [[ "${PACEWARD_CMAKE_ARGS:-}" != *PACEWARD_SANITIZE=ON* ]]; then
      bash bench/fuzz.sh --runs "$fuzz_runs"
    fi
    ;;
  bench) exec bash bench/window-bench.sh "$build_dir/paceward" ;;
  *)    echo "usage: tools/setup.sh run|test|bench" >&2; exit 64 ;;
esac
