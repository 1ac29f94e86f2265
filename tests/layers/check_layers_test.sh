#!/usr/bin/env bash
# tools/check_layers.sh on one planted file at a time: each row names the
# file, the include line it holds, and whether the check must pass or fail;
# then on planted library links.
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
# The libraries' links, one planted CMake file at a time, beside a clean src/.
link_cases=(
  # target_link_libraries call                                            expected
  'target_link_libraries(pw_log PUBLIC pw_screen)|fail'
  'target_link_libraries(pw_numbers\n  PUBLIC pw_log)|fail'
  'target_link_libraries(pw_entry PUBLIC pw_views pw_yearfiles)|fail'
  'target_link_libraries(pw_coaching PUBLIC pw_entry)|fail'
  'target_link_libraries(pw_exchange PUBLIC pw_base)|fail'
  'target_link_libraries(pw_yearfiles PUBLIC pw_shell)|fail'
  'target_link_libraries(pw_gadgets PUBLIC pw_log)|fail'
  'target_link_libraries(pw_log PUBLIC pw_numbers pw_platform)|pass'
  'target_link_libraries(pw_exchange PRIVATE EXPAT::EXPAT ZLIB::ZLIB pw_log)|pass'
  'target_link_libraries(pw_shell PUBLIC pw_entry pw_views pw_coaching) # not pw_hosts|pass'
  'target_link_libraries(pw_window_host PUBLIC pw_script_host PkgConfig::SDL2)|pass'
  'target_link_libraries(numbers_tests PRIVATE pw_shell GTest::gtest_main)|pass'
)
for row in "${link_cases[@]}"; do
  IFS='|' read -r line expected <<<"$row"
  rm -rf "$work/src"
  mkdir -p "$work/src/platform"
  printf '#include <vector>\n' >"$work/src/platform/Files.cpp"
  printf '%b\n' "$line" >"$work/CMakeLists.txt"
  library=$(printf '%b' "$line" | tr '\n' ' ' | sed 's/^target_link_libraries( *\([^ ]*\).*/\1/')
  if bash "$check" "$work/src" "$work/CMakeLists.txt" 2>"$work/said"; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line': the check said $got, expected $expected ($(cat "$work/said"))"
    failed=1
  elif [ "$got" = fail ] && ! grep -q "^check_layers: $library " "$work/said"; then
    echo "FAIL: '$line': refused without naming the library ($(cat "$work/said"))"
    failed=1
  fi
done
# And the project's own sources and libraries as they are.
root="$(dirname "$0")/../.."
bash "$check" "$root/src" "$root/CMakeLists.txt" "$root/src/hosts/web/CMakeLists.txt" ||
  { echo "FAIL: src/ and its libraries themselves"; failed=1; }
[ "$failed" = 0 ] &&
  echo "every case as expected (${#cases[@]} planted includes, ${#link_cases[@]} planted links, src/)"
exit "$failed"
