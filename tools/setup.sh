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
  test) ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" ;;
  bench) exec bash bench/window-bench.sh "$build_dir/paceward" ;;
  *)    echo "usage: tools/setup.sh run|test|bench" >&2; exit 64 ;;
esac
