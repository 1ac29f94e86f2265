#!/usr/bin/env bash
# Sets PACEWARD up on Debian 12: installs what is missing, builds, then
#   run    starts the program in its window (extra arguments go to paceward),
#   test   runs every test, the web page's in headless chromium included
#          (PACEWARD_WEB_TESTS=0 leaves those out), and each fuzz target for
#          a bounded number of inputs (PACEWARD_FUZZ_RUNS, 0 for none),
#   web    builds the web page into build-web/ and serves it on
#          http://127.0.0.1:8087/ (PACEWARD_WEB_PORT picks another port),
#   bench  measures the window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-run}"
shift || true
case "$what" in
  run|test|web|bench) ;;
  *) echo "usage: tools/setup.sh run|test|web|bench" >&2; exit 64 ;;
esac
web_tests="${PACEWARD_WEB_TESTS:-1}"

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# tzdata: the zones of `paceward import --tz` (and of its tests), which
# container images of Debian may leave out.
native_packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
                 libgtest-dev libexpat1-dev console-setup-linux libcli11-dev tzdata)
# The page: Debian's emscripten (its JavaScript tools need node-acorn), and
# for its tests Debian's chromium and npm (for playwright-core, which drives
# chromium over its DevTools protocol). npm comes with some builds of node.
web_packages=(cmake zlib1g-dev console-setup-linux emscripten node-acorn)
web_test_packages=(chromium)
command -v npm >/dev/null || web_test_packages+=(npm)

build_web() {
  # emscripten's JavaScript tools look for Debian's acorn among node's modules.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
  cmake --build build-web -j "$(nproc)"
}

if [ "$what" = web ]; then
  install_missing "${web_packages[@]}"
  build_web
  exec node tools/serve-web.mjs build-web "${PACEWARD_WEB_PORT:-8087}"
fi

packages=("${native_packages[@]}")
# The tests also build the fuzz targets with Clang and its libFuzzer, and
# click in the window under an X server of their own.
if [ "$what" = test ]; then packages+=(clang libclang-rt-14-dev xvfb xdotool); fi
# Only the window benchmark needs an X server of its own and a hand on it.
if [ "$what" = bench ]; then packages+=(xvfb xdotool bc); fi
if [ "$what" = test ] && [ "$web_tests" != 0 ]; then
  packages+=("${web_packages[@]}" "${web_test_packages[@]}")
fi
install_missing "${packages[@]}"

build_dir="${PACEWARD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PACEWARD_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"

case "$what" in
  run) exec "$build_dir/paceward" "$@" ;;
  bench) exec bash bench/window-bench.sh "$build_dir/paceward" ;;
  test)
    ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
    # The fuzz targets are built under ASan and UBSan already, so the
    # sanitized pass leaves them out.
    fuzz_runs="${PACEWARD_FUZZ_RUNS:-20000}"
    if [ "$fuzz_runs" != 0 ] && [[ "${PACEWARD_CMAKE_ARGS:-}" != *PACEWARD_SANITIZE=ON* ]]; then
      bash bench/fuzz.sh --runs "$fuzz_runs"
    fi
    if [ "$web_tests" != 0 ]; then
      build_web
      (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
      # The page against the native program's snapshots of the same scripts.
      binary="$(realpath "$build_dir")/paceward"
      (cd tests/web && PACEWARD_BINARY="$binary" node --test --test-concurrency=1)
    fi
    ;;
esac
