#!/usr/bin/env bash
# Formats the C++ sources under src/, tests/, tools/ and bench/ by
# .clang-format (Debian's clang-format 14).
#   tools/format.sh          rewrites every file that differs, in place
#   tools/format.sh --check  changes nothing; names each file that would
#                            change and fails when there is one
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: tools/format.sh [--check]" >&2; exit 64 ;;
esac
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 69; }

mapfile -t files < <(git ls-files -- {src,tests,tools,bench}/'*'.{cpp,h})
if [ "$check" = 0 ]; then
  clang-format -i --style=file -- "${files[@]}"
  exit 0
fi
unformatted=0
for file in "${files[@]}"; do
  if ! clang-format --style=file -- "$file" | cmp -s - "$file"; then
    echo "format.sh: $file is not formatted" >&2
    unformatted=1
  fi
done
exit "$unformatted"
