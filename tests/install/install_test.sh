#!/usr/bin/env bash
# Installs a build into a fresh folder and checks what a program of its own
# needs there: the binary, its manual page, the desktop entry, the icons at
# their sizes and the documents.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$("$prefix/bin/paceward" --version)" = "paceward $(sed -n 's/^project(paceward VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] ||
  fail "bin/paceward --version"
man="$prefix/share/man/man1/paceward.1.gz"
gzip -dc "$man" | head -1 | grep -q '^\.TH PACEWARD 1 ' || fail "no manual page at $man"
for option in --script --shots --adapter --no-mouse --no-sound --fullscreen --help --version --dry-run --output YEARFILE; do
  gzip -dc "$man" | grep -q -- "${option//-/\\\\-}" || fail "the manual page lacks $option"
done
desktop="$prefix/share/applications/paceward.desktop"
grep -qx 'Exec=paceward %f' "$desktop" && grep -qx 'Icon=paceward' "$desktop" || fail "desktop entry $desktop"
for size in 16 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/paceward.png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')" = "${size}x${size}" ] ||
    fail "icon $icon is not ${size}x${size}"
done
for doc in README.md copyright changelog.gz docs/window.md docs/scripted-runs.md docs/web.md \
           docs/import-export.md docs/activity-files.md docs/menu.png; do
  [ -s "$prefix/share/doc/paceward/$doc" ] || fail "no share/doc/paceward/$doc"
done
# The page goes along exactly when the configured page folder holds a built
# page, each file it lists, and nothing of it otherwise.
page="$(sed -n 's/^PACEWARD_WEB_BUILD_DIR:PATH=//p' "$build/CMakeCache.txt")"
web="$prefix/share/paceward/web"
if [ -f "$page/page-files.txt" ]; then
  while read -r name; do
    [ -z "$name" ] || cmp -s "$page/$name" "$web/$name" || fail "the page's $name is not in $web"
  done <"$page/page-files.txt"
else
  [ ! -e "$web" ] || fail "$web installed without a built page in $page"
fi
