#!/usr/bin/env bash
# Sets PACEWARD up on Debian 12: installs what is missing, builds, then
#   run      starts the program in its window, in the directory this script
#            was called from (the year files live there); extra arguments
#            go to paceward,
#   test     runs every test, the web page's in headless chromium included
#            (PACEWARD_WEB_TESTS=0 leaves those out), and each fuzz target for
#            a bounded number of inputs (PACEWARD_FUZZ_RUNS, 0 for none),
#   web      builds the web page into build-web/ and serves it on
#            http://127.0.0.1:8087/ (PACEWARD_WEB_PORT picks another port),
#   bench    measures the window under Xvfb,
#   package  builds the Debian package build/paceward_VERSION_amd64.deb, the
#            web page's static folder in it (PACEWARD_PACKAGE_WEB=0 leaves the
#            page out), and checks it with lintian.
# Each command installs everything it uses, with Debian's packages only.
# PACEWARD_WERROR=1 makes every compiler warning an error (CI sets it);
# CC=clang CXX=clang++ with a build dir of its own (PACEWARD_BUILD_DIR) builds
# with Clang.
set -euo pipefail
called_from="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

what="${1:-run}"
shift || true
case "$what" in
  run|test|web|bench|package) ;;
  *) echo "usage: tools/setup.sh run|test|web|bench|package" >&2; exit 64 ;;
esac
web_tests="${PACEWARD_WEB_TESTS:-1}"
werror=OFF
[ "${PACEWARD_WERROR:-0}" = 1 ] && werror=ON
package_web="${PACEWARD_PACKAGE_WEB:-1}"

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  # Through env, as sudo's env_reset drops the variable: no package may ask
  # a question in the terminal (console-setup-linux's keyboard layout would).
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
    install -y --no-install-recommends "${missing[@]}"
}

# tzdata: the zones of `paceward import --tz` (and of its tests), which
# container images of Debian may leave out.
native_packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
                 libexpat1-dev console-setup-linux libcli11-dev tzdata)
# The page: Debian's emscripten (its JavaScript tools need node-acorn); make
# and the build machine's own C++ compiler (for the font table generator)
# come with build-essential; brotli writes the page compressed beside it,
# zopfli packs its icons; wabt reads the compiled program for the list of
# functions Asyncify instruments.
web_packages=(build-essential cmake zlib1g-dev console-setup-linux emscripten node-acorn brotli zopfli wabt)
# Its tests: Debian's chromium and npm (for playwright-core, which drives
# chromium over its DevTools protocol). Debian's nodejs comes without npm;
# some builds of node from elsewhere bring their own.
web_test_packages=(chromium)
command -v npm >/dev/null || web_test_packages+=(npm)

build_web() {
  # emscripten's JavaScript tools look for Debian's acorn among node's modules.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DPACEWARD_WERROR="$werror"
  cmake --build build-web -j "$(nproc)"
}

if [ "$what" = web ]; then
  install_missing "${web_packages[@]}"
  build_web
  exec node tools/serve-web.mjs build-web "${PACEWARD_WEB_PORT:-8087}"
fi

packages=("${native_packages[@]}")
# The tests also build the fuzz targets with Clang and its libFuzzer, click
# in the window and sound its bell under an X server of their own;
# tools/format.sh --check needs clang-format, tools/tidy.sh clang-tidy and
# tools/lint-js.sh eslint.
if [ "$what" = test ]; then
  packages+=(libgtest-dev clang libclang-rt-14-dev xvfb xdotool clang-format clang-tidy eslint)
fi
# The window benchmark needs the same X server and a hand on it.
if [ "$what" = bench ]; then packages+=(xvfb xdotool bc); fi
if [ "$what" = test ] && [ "$web_tests" != 0 ]; then
  packages+=("${web_packages[@]}" "${web_test_packages[@]}")
fi
# CPack's dependency list needs dpkg-shlibdeps and file; lintian checks the result.
if [ "$what" = package ]; then
  packages+=(dpkg-dev file lintian)
  [ "$package_web" != 0 ] && packages+=("${web_packages[@]}")
fi
install_missing "${packages[@]}"

build_dir="$(realpath -m "${PACEWARD_BUILD_DIR:-build}")"
if [ "$what" = package ] && [ "$package_web" != 0 ]; then build_web; fi
web_build_dir=()
if [ "$what" = package ]; then
  # The package holds the page only when this run built it.
  web_build_dir=(-DPACEWARD_WEB_BUILD_DIR="$root/build-web")
  [ "$package_web" != 0 ] || web_build_dir=(-DPACEWARD_WEB_BUILD_DIR="$build_dir/no-page")
fi
# Only the test command builds the tests, the fuzz replays and the import's
# benchmark; the others need the program alone.
tests=OFF
[ "$what" = test ] && tests=ON
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPACEWARD_WERROR="$werror" \
  -DPACEWARD_TESTS="$tests" "${web_build_dir[@]}" ${PACEWARD_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"

case "$what" in
  run)
    # The program works in the current directory: the caller's, not the checkout.
    cd "$called_from"
    exec "$build_dir/paceward" "$@"
    ;;
  bench) exec bash bench/window-bench.sh "$build_dir/paceward" ;;
  package)
    rm -f "$build_dir"/paceward_*.deb
    (cd "$build_dir" && cpack -G DEB)
    deb="$(ls "$build_dir"/paceward_*.deb)"
    lintian --fail-on error "$deb"
    echo "$deb"
    ;;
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
      (cd tests/web && npm ci --no-audit --no-fund --loglevel=warn)
      # The page against the native program's snapshots of the same scripts;
      # then, but for the sizes of what is served, the same page built with
      # Asyncify's check that nothing on the stack while it waits was left
      # out of its list.
      (cd tests/web && PACEWARD_BINARY="$build_dir/paceward" node --test --test-concurrency=1)
      checked_tests=()
      for test_file in tests/web/*.test.mjs; do
        [ "${test_file##*/}" = served.test.mjs ] || checked_tests+=("${test_file##*/}")
      done
      (cd tests/web && PACEWARD_BINARY="$build_dir/paceward" PACEWARD_WEB_DIR="$root/build-web/checked" \
        node --test --test-concurrency=1 "${checked_tests[@]}")
    fi
    ;;
esac
