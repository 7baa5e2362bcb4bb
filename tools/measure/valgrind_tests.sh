#!/usr/bin/env bash
# Runs every test program of a build (not the sanitizer build) under
# Valgrind's memcheck, the programs it starts included, and sums up what
# memcheck found.
#
#   tools/measure/valgrind_tests.sh BUILD_DIR [LOG_DIR]
#
# Each process writes its own log (LOG_DIR/<test program>.<pid>.log, default
# BUILD_DIR/valgrind). The X server and xdotool that the window tests start
# are not traced, nor the stand-in when a test starts it as menu.exe or
# screen.exe: it prints the argument 0 it was given, and a traced program
# gets its own path there instead. valgrind.supp beside this script holds
# what libraries outside the project lose on their own. Exit status 0 only
# when every test program passes and no log shows an error.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: valgrind_tests.sh BUILD_DIR [LOG_DIR]}" && pwd)
logs=${2:-$build/valgrind}
rm -rf "$logs"
mkdir -p "$logs"
export KEYMARCH_BIN_DIR="$build/bin"
# A window that closes remembers its place: in the log folder, as ctest keeps
# it in the build tree, never in the user's state folder.
mkdir -p "$logs/state"
export XDG_STATE_HOME="$logs/state"

status=0

for test in "$build"/bin/*_test_*; do
  name=$(basename "$test")
  start=$(date +%s)
  valgrind --tool=memcheck --error-exitcode=42 --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite \
    --track-origins=yes --trace-children=yes --suppressions="$here/valgrind.supp" \
    --trace-children-skip='*/Xvfb,*/xdotool,*/xwd,*/sh,*/bash,*/env,*/menu.exe,*/screen.exe' \
    --log-file="$logs/$name.%p.log" "$test" > "$logs/$name.out" 2>&1
  rc=$?
  printf '%-40s exit %3d  %4d s\n' "$name" "$rc" "$(($(date +%s) - start))"
  [ "$rc" = 0 ] || status=1
done

echo
echo "Logs with errors or leaks (ERROR SUMMARY above 0, or bytes definitely lost):"
found=0
for log in "$logs"/*.log; do
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
  lost=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -n 1)
  if [ "${errors:-0}" != 0 ] || { [ -n "$lost" ] && [ "$lost" != 0 ]; }; then
    echo "  $log: ${errors:-?} errors, ${lost:-0} bytes definitely lost"
    found=1
  fi
done
[ "$found" = 0 ] && echo "  none"
exit $status
