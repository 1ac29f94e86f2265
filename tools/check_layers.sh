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
# Given CMake files as well, it holds the libraries' links to the same table:
# pw_NAME is the layer NAME/ (pw_script_host and pw_window_host are hosts/),
# and a library links only libraries of the layers it may include.
set -euo pipefail
src="${1:?usage: check_layers.sh SRC_DIR [CMAKE_FILE...]}"
shift
cmake_files=()
for cmake_file in "$@"; do cmake_files+=("$(realpath "$cmake_file")"); done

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

# The rules between two layers, for an include or a link: what says how the
# first uses the second ("includes", "links").
check_use() {
  local file="$1" how="$2" used="$3" what_file="$4" what_used="$5" own theirs
  own=$(level_of "$file")
  theirs=$(level_of "$used")
  # Import and export stand beside the screens on the log and the PC alone.
  if [[ "$file" == exchange/* ]] && [[ "$used" != platform/* && "$used" != log/* && "$used" != exchange/* ]]; then
    echo "check_layers: $what_file $how $what_used; exchange/ builds on log/ and platform/ only" >&2
    status=1
  fi
  # The rooms of one layer do not lean on each other.
  if [ "$own" -eq "$theirs" ] && [ "${file%%/*}" != "${used%%/*}" ]; then
    echo "check_layers: $what_file $how $what_used; ${file%%/*}/ and ${used%%/*}/ stand side by side" >&2
    status=1
  fi
  if [ "$theirs" -gt "$own" ]; then
    echo "check_layers: $what_file $how $what_used, a layer above its own" >&2
    status=1
  fi
}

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
    # A host with a picture shares with the others only what hosts/common holds.
    if [[ "$file" == hosts/window/* || "$file" == hosts/web/* ]] && [[ "$included" == hosts/* ]] &&
       [[ "$included" != hosts/common/* && "$included" != "${file%/*}"/* ]]; then
      echo "check_layers: $file includes $included; a host includes only its own folder and hosts/common" >&2
      status=1
    fi
    check_use "$file" includes "$included" "$file" "$included"
  done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' \
                 -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

# The folder a library of the program holds, as a path level_of reads.
room_of_library() {
  case "$1" in
    pw_script_host) echo hosts/script/ ;;
    pw_window_host) echo hosts/window/ ;;
    pw_*) echo "${1#pw_}/" ;;
  esac
}

for cmake_file in "${cmake_files[@]}"; do
  # Each target_link_libraries(...) call on one line, then its words.
  while read -r target words; do
    [[ "$target" == pw_* ]] || continue
    room=$(room_of_library "$target")
    if [ "$(level_of "$room")" -lt 0 ]; then
      echo "check_layers: $target is the library of no layer" >&2
      status=1
      continue
    fi
    for linked in $words; do
      [[ "$linked" == pw_* ]] || continue   # PUBLIC, PRIVATE, a system library
      linked_room=$(room_of_library "$linked")
      if [ "$(level_of "$linked_room")" -lt 0 ]; then
        echo "check_layers: $target links $linked, the library of no layer" >&2
        status=1
        continue
      fi
      check_use "$room" links "$linked_room" "$target" "$linked"
    done
  done < <(sed -e 's/#.*//' "$cmake_file" | tr '\n' ' ' |
           grep -o 'target_link_libraries([^)]*)' | sed -e 's/^target_link_libraries(//' -e 's/)$//')
done
exit $status
