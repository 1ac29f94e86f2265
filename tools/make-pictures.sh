#!/usr/bin/env bash
# Makes the README's picture of the main menu (docs/menu.png) and the
# program's icons (data/icons/) from a scripted run of the program itself:
# the first menu a new user sees, the bar on its first row.
#
#   tools/make-pictures.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && printf 'key Enter\nshot menu\ntype E\n' | "$build/paceward" --script - --shots "$work")
"$build/shot_picture" "$work/menu.png" "$root/docs/menu.png" 1280 960
# The icon is the menu's frame with a little of the screen around it.
for size in 16 32 48 64 128 192 256 512; do
  mkdir -p "$root/data/icons/hicolor/${size}x${size}/apps"
  "$build/shot_picture" "$work/menu.png" "$root/data/icons/hicolor/${size}x${size}/apps/paceward.png" \
    "$size" "$size" 24 38 544 120
done
