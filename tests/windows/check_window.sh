#!/bin/sh
# adjust.exe under wine in a real window on a virtual X display (Xvfb, on a
# display number it picks itself), against the Linux headless run: after the
# same keys (the Settings Menu on "Display character", the hands), the
# window's own snapshot must equal the Linux one byte for byte, and the
# screen, captured with xwd, must show that page enlarged to the display
# (the window is fullscreen, the display 4:3). The capture must not pass
# for another page either (the Settings Menu's first one), so that a
# comparison that takes anything fails here.
#
#   tests/windows/check_window.sh WINDOWS_BIN LINUX_BUILD
#
# WINDOWS_BIN holds adjust.exe, huepad.exe, menu.exe and screen.exe;
# LINUX_BUILD is a Linux build tree. wine64 runs in a prefix of its own,
# $WINEPREFIX-window (WINEPREFIX as for check_programs.sh; made at the
# first run, some 20 s): wine keeps the display's size in the prefix's
# server, and a server that other runs started without this display would
# give the window another screen. Runs of this script in that prefix take
# turns (wineserver -w). Nothing is timed: the script waits for the snapshot
# and for the picture, bounded only against hanging. Exit status: 0 the
# checks passed, 1 one failed (each failure says which), 2 a usage error or
# a missing tool.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 WINDOWS_BIN LINUX_BUILD" >&2
  exit 2
fi
win_bin=$(cd "$1" && pwd) || exit 2
linux_build=$(cd "$2" && pwd) || exit 2
here=$(cd "$(dirname "$0")/../.." && pwd)

cache=${KEYMARCH_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keymarch-windows}
export WINEPREFIX="${WINEPREFIX:-$cache/wine}-window" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "$0: wine64 is not installed" >&2; exit 2; }
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$wineserver" ] || { echo "$0: wineserver is not installed" >&2; exit 2; }
for tool in Xvfb xwd /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/keymarch-wine-window.XXXXXX") || exit 2
xvfb_pid='' wine_pid=''
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null && wait "$wine_pid" 2>/dev/null
  # The prefix's server (and its desktop process) end before the display.
  [ -n "$wine_pid" ] && "$wineserver" -w
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
failed=0
fail() {
  echo "FAILED: window: $*" >&2
  failed=1
}

# wait_until TRIES COMMAND...: tries the command until it succeeds, at
# most TRIES times 0.2 s apart (a bound against hanging, not a measure).
wait_until() {
  tries=0 most=$1
  shift
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -lt "$most" ] || return 1
    sleep 0.2
  done
}

win="$work/windows"
lin="$work/linux"
mkdir -p "$win"
for program in adjust huepad menu screen; do
  cp "$win_bin/$program.exe" "$win/" || exit 2
done
"$here/tools/make_demo.sh" "$linux_build" "$lin" >/dev/null || exit 2
cp "$lin/adjust.par" "$win/"

# The Linux reference, and the first page as the picture that must not pass.
printf '%s\n' 'shot:first.png <down> <down> <down> shot:hands.png' >"$lin/k.keys"
(cd "$lin" && KEYMARCH_VIDEO=headless KEYMARCH_KEYS=k.keys \
  ./adjust.exe S learner 01 02 03 04 </dev/null >/dev/null 2>"$work/lin.err") ||
  { cat "$work/lin.err" >&2; fail "the Linux headless run failed"; exit 1; }

# The display: 1280 x 960 (4:3), so that the fullscreen page fills it.
display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_until 600 grep -qs '[0-9]' "$display_file" || { fail "Xvfb did not start"; exit 1; }
DISPLAY=":$(head -n 1 "$display_file")"
export DISPLAY
"$wineserver" -w

# The window stays on the page for 10 minutes after the snapshot, far
# longer than the checks; the script then ends it.
printf '%s\n' '<down> <down> <down> shot:hands.png wait:600000' >"$win/k.keys"
(cd "$win" && KEYMARCH_KEYS=k.keys \
  KEYMARCH_WINDOW='width=1280 height=960 x=0 y=0 fullscreen=yes' \
  exec "$wine" ./adjust.exe S learner 01 02 03 04 </dev/null >"$work/win.out" 2>&1) &
wine_pid=$!

if ! wait_until 1500 test -s "$win/hands.png"; then
  cat "$work/win.out" >&2
  fail "no snapshot from the window"
  exit 1
fi
cmp -s "$win/hands.png" "$lin/hands.png" || fail "the window's snapshot differs from the Linux one"

# The window may be a frame or two behind its snapshot: wait until the
# screen shows the page, keeping the last answer.
compare="$here/tests/windows/compare_screen.py"
shows() {
  xwd -root -silent >"$work/screen.xwd" 2>/dev/null &&
    /usr/bin/python3 "$compare" "$1" "$work/screen.xwd" >"$work/compare.out" 2>&1
}
if ! wait_until 100 shows "$lin/hands.png"; then
  fail "the screen does not show the Linux page: $(cat "$work/compare.out")"
fi
if shows "$lin/first.png"; then
  fail "the screen passes for another page as well"
fi

[ $failed = 0 ] && echo "window: all checks passed"
exit $failed
