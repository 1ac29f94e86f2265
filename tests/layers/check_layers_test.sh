#!/usr/bin/env bash
# tools/check_layers.sh on one planted file at a time: each row names the
# file, the include line it holds, and whether the check must pass or fail.
set -uo pipefail
check="$(dirname "$0")/../../tools/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cases=(
  # file                      include line                           expected
  'platform/Files.cpp|#include <shell/Program.h>|fail'
  'platform/Files.cpp|  #  include   <shell/Program.h>  // spaced|fail'
  'log/YearLog.h|#include "shell/Program.h"|fail'
  'base/Scope.cpp|#include <yearfiles/YearPrompt.h>|fail'
  'coaching/Advice.cpp|#include "views/RunRow.h"|fail'
  'views/month/Graph.cpp|#include <entry/RunEntry.h>|fail'
  'entry/RunEntry.cpp|#include "coaching/Advice.h"|fail'
  'views/RunRow.cpp|#include "exchange/Import.h"|fail'
  'exchange/Import.cpp|#include "base/ProgramState.h"|fail'
  'hosts/window/Window.cpp|#include "hosts/script/Script.h"|fail'
  'views/month/Graph.cpp|#include "views/RunRow.h"|pass'
  'coaching/Advice.cpp|#include <base/ViewEnding.h>|pass'
  'shell/Menu.cpp|#include <views/month/Graph.h>|pass'
  'exchange/Import.cpp|#include <log/YearLog.h>|pass'
  'numbers/Templates.cpp|#include "screen/TextScreen.h"|fail'
  'log/YearLog.cpp|#include <screen/TextScreen.h>|fail'
  'screen/LineInput.cpp|#include "log/YearLog.h"|fail'
  'log/YearLog.cpp|#include "numbers/NumberFormat.h"|pass'
  'screen/LineInput.cpp|#include <numbers/NumberScanner.h>|pass'
  'platform/Files.cpp|#include <vector>|pass'
  'hosts/window/Window.cpp|#include "hosts/common/Picture.h"|pass'
)

failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$row"
  rm -rf "$work/src"
  mkdir -p "$work/src/$(dirname "$file")"
  printf '%s\n' "$line" >"$work/src/$file"
  if bash "$check" "$work/src" 2>"$work/said"; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file with '$line': the check said $got, expected $expected ($(cat "$work/said"))"
    failed=1
  elif [ "$got" = fail ] && ! grep -q "^check_layers: $file includes " "$work/said"; then
    echo "FAIL: $file with '$line': refused without naming the include ($(cat "$work/said"))"
    failed=1
  fi
done
# And the project's own sources as they are.
bash "$check" "$(dirname "$0")/../../src" || { echo "FAIL: src/ itself"; failed=1; }
[ "$failed" = 0 ] && echo "every case as expected (${#cases[@]} planted includes and src/)"
exit "$failed"
