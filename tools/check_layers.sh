#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or of
# another room of its own layer (the screen runtime and the log; run entry, the
# views, coaching and import and export stand side by side). Includes in quotes
# and in angle brackets count alike: the compiler finds the project's headers
# either way. The table matches the libraries in CMakeLists.txt, each linking
# the layers below it.
# From the bottom: the emulated PC, the numbers, the screen runtime and the log,
# the program's base, the year-file screens, the other screens, the shell, the
# hosts.
set -euo pipefail
src="${1:?usage: check_layers.sh SRC_DIR}"

level_of() {
  case "$1" in
    platform/*) echo 0 ;;
    numbers/*) echo 1 ;;
    screen/*|log/*) echo 2 ;;
    base/*) echo 3 ;;
    yearfiles/*) echo 4 ;;
    entry/*|views/*|coaching/*|exchange/*) echo 5 ;;
    shell/*) echo 6 ;;
    hosts/*) echo 7 ;;
    *) echo -1 ;;
  esac
}

status=0
cd "$src"
while IFS= read -r file; do
  own=$(level_of "$file")
  if [ "$own" -lt 0 ]; then
    echo "check_layers: $file is in no layer" >&2
    status=1
    continue
  fi
  while IFS= read -r included; do
    theirs=$(level_of "$included")
    [ "$theirs" -lt 0 ] && continue   # a system or library header
    # Import and export stand beside the screens on the log and the PC alone.
    if [[ "$file" == exchange/* ]] && [[ "$included" != platform/* && "$included" != log/* && "$included" != exchange/* ]]; then
      echo "check_layers: $file includes $included; exchange/ builds on log/ and platform/ only" >&2
      status=1
    fi
    # A host with a picture shares with the others only what hosts/common holds.
    if [[ "$file" == hosts/window/* || "$file" == hosts/web/* ]] && [[ "$included" == hosts/* ]] &&
       [[ "$included" != hosts/common/* && "$included" != "${file%/*}"/* ]]; then
      echo "check_layers: $file includes $included; a host includes only its own folder and hosts/common" >&2
      status=1
    fi
    # The rooms of one layer do not lean on each other.
    if [ "$own" -eq "$theirs" ] && [ "${file%%/*}" != "${included%%/*}" ]; then
      echo "check_layers: $file includes $included; ${file%%/*}/ and ${included%%/*}/ stand side by side" >&2
      status=1
    fi
    if [ "$theirs" -gt "$own" ]; then
      echo "check_layers: $file includes $included, a layer above its own" >&2
      status=1
    fi
  done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' \
                 -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
