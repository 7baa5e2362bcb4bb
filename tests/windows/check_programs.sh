#!/bin/sh
# The Windows programs under wine against the Linux ones: the same keys must
# give the same files. Runs, each in a folder of its own for Windows and for
# Linux:
#   - adjpar new: the same bytes;
#   - a headless key-script tour through both menus, handing over into the
#     stand-in: the same snapshots, byte for byte, and the same arguments
#     arriving at the stand-in for a learner name with spaces, quotes,
#     backslashes and a non-Latin letter;
#   - a save in a folder named with non-Latin letters: the same bytes;
#   - F5 with no menu.exe: the same line on standard error;
#   - with an installer given: a silent install, the files in place, a
#     silent uninstall that leaves nothing behind.
#
#   tests/windows/check_programs.sh WINDOWS_BIN LINUX_BUILD [INSTALLER]
#
# WINDOWS_BIN holds adjust.exe, huepad.exe, adjpar.exe, menu.exe and
# screen.exe; LINUX_BUILD is a Linux build tree (tools/make_demo.sh lays its
# programs out). wine64 runs in $WINEPREFIX (default: the wine folder of
# tools/windows/build-deps.sh's cache). Exit status: 0 all checks passed,
# 1 one failed (each failure says which), 2 a usage error.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 WINDOWS_BIN LINUX_BUILD [INSTALLER]" >&2
  exit 2
fi
win_bin=$(cd "$1" && pwd) || exit 2
linux_build=$(cd "$2" && pwd) || exit 2
installer=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)

cache=${KEYMARCH_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keymarch-windows}
export WINEPREFIX="${WINEPREFIX:-$cache/wine}" WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "$0: wine64 is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keymarch-wine.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

# Folders named as a learner's might be; the programs only see their own.
win="$work/$(printf 'Sch\303\274ler \345\255\246\347\224\237') windows"
lin="$work/linux"
mkdir -p "$win"
for program in adjust huepad adjpar menu screen; do
  cp "$win_bin/$program.exe" "$win/" || exit 2
done
"$here/tools/make_demo.sh" "$linux_build" "$lin" >/dev/null || exit 2
rm -f "$lin/adjust.par"
cp "$here/tools/demo/tour.keys" "$win/"

(cd "$win" && "$wine" ./adjpar.exe new >/dev/null 2>&1)
(cd "$lin" && "$linux_build/bin/adjpar" new >/dev/null 2>&1)
cmp -s "$win/adjust.par" "$lin/adjust.par" || fail "adjpar new: the files differ"

name='Jo "Q" a\b\ é'
run_both() {  # KEYS-FILE-CONTENT: runs adjust S NAME 01..04 headless in both folders
  printf '%s\n' "$1" >"$win/k.keys"
  cp "$win/k.keys" "$lin/k.keys"
  (cd "$win" && KEYMARCH_VIDEO=headless KEYMARCH_KEYS=k.keys \
    "$wine" ./adjust.exe S "$name" 01 02 03 04 </dev/null 2>"$work/win.err" |
    tr -d '\r' >"$work/win.out")
  (cd "$lin" && KEYMARCH_VIDEO=headless KEYMARCH_KEYS=k.keys \
    ./adjust.exe S "$name" 01 02 03 04 </dev/null >"$work/lin.out" 2>"$work/lin.err")
}

run_both "$(cat "$here/tools/demo/tour.keys")"
for shot in "$lin"/tour-*.png; do
  cmp -s "$shot" "$win/${shot##*/}" || fail "tour: ${shot##*/} differs"
done
[ -e "$lin/tour-1-settings.png" ] || fail "tour: no snapshots"
cmp -s "$work/win.out" "$work/lin.out" || fail "tour: the stand-in received other arguments"

run_both '<down> <down> <down> n <down> y <f2> <f4> <down> 9 <f2>'
cmp -s "$win/adjust.par" "$lin/adjust.par" || fail "save: the files differ"
leftovers=$(cd "$win" && ls -A | grep -v -e '\.exe$' -e '\.keys$' -e '\.png$' -e '^adjust\.par$')
[ -z "$leftovers" ] || fail "save: left beside the file: $leftovers"

rm -f "$win/menu.exe" "$lin/menu.exe"
run_both '<f5>'
tr -d '\r' <"$work/win.err" | cmp -s - "$work/lin.err" || fail "missing menu.exe: other lines"

if [ -n "$installer" ]; then
  programs="$WINEPREFIX/drive_c/Program Files/Keymarch"
  menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Keymarch"
  "$wine" "$installer" /S || fail "install: status $?"
  for file in adjust.exe huepad.exe adjpar.exe standin.exe keymarch-open.cmd uninstall.exe \
    doc/adjust.txt; do
    [ -e "$programs/$file" ] || fail "install: no $file"
  done
  [ -e "$menu/Keymarch Settings Menu.lnk" ] || fail "install: no Start-menu entry"
  "$wine" "C:\\Program Files\\Keymarch\\uninstall.exe" /S
  # The uninstaller goes on from a copy of itself; wait for it.
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ -e "$programs" ] || break
    sleep 1
  done
  [ ! -e "$programs" ] || fail "uninstall: $programs is left"
  [ ! -e "$menu" ] || fail "uninstall: the Start-menu folder is left"
fi

[ $failed = 0 ] && echo "all checks passed"
exit $failed
