#!/usr/bin/env bash
# Window figures, each against a minimal SDL program in the same run, as
# the X server sees them (tools/measure/window_probe.cpp):
#   - start to the first picture in the window,
#   - a key's answer (Down or Up, to the last drawing it causes),
#   - the gap between the two windows of a hand-over (F4 in the Settings
#     Menu to the Paintbrush Menu).
#
#   tools/measure/window_figures.sh BIN_DIR PROBE REFERENCE [ROUNDS]
#
# BIN_DIR holds adjust and huepad (a release build); PROBE and REFERENCE are
# the built window_probe.cpp and sdl_reference.cpp. The runs of the program
# and of the reference alternate in ROUNDS rounds (default 3), so a change
# in the machine's load falls on both.
set -euo pipefail

bin=$(cd "${1:?usage: window_figures.sh BIN_DIR PROBE REFERENCE [ROUNDS]}" && pwd)
probe=$(cd "$(dirname "${2:?missing PROBE}")" && pwd)/$(basename "$2")
reference=$(cd "$(dirname "${3:?missing REFERENCE}")" && pwd)/$(basename "$3")
rounds=${4:-3}

source "$(dirname "$0")/work_folder.sh"
work_folder
if ! start_xvfb; then
  echo "== Window figures: Xvfb is not installed or did not start; no figures"
  exit 0
fi
export DISPLAY="$xvfb_display" XDG_STATE_HOME="$work/state" SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY KEYMARCH_VIDEO KEYMARCH_KEYS KEYMARCH_KEYS_POS
# Both windows 960 x 720: the program's as a hand-over passes it.
export KEYMARCH_WINDOW="width=960 height=720 x=100 y=100 fullscreen=no"

cp "$bin/adjust" adjust.exe
cp "$bin/huepad" huepad.exe
# The default settings but "Display keystroke" = N: no preview animates on
# rows 1 and 2, so every drawing after a key is its answer.
printf '\0NNY\0YYY\0YYY\0\0''\0\0\5\0\2\0\11\0\14\0\13\0\11\0\2\0\5\0\7\0\7\0\16\0\0\0''\0\0\16\0\14\0\6\0\6\0\3\0\0\0' > adjust.par

# The values of FIELD in the probe's per-run lines of FILE.
values() { sed -n "s/.*\b$2=\([0-9.]*\).*/\1/p" "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > ours_first; : > ref_first; : > ours_keys; : > ref_keys
for _ in $(seq "$rounds"); do
  "$probe" first-frame 5 -- ./adjust.exe M anna | grep '^run' >> ours_first || true
  "$probe" first-frame 5 -- "$reference" 960 720 | grep '^run' >> ref_first || true
  "$probe" key-answer 40 -- ./adjust.exe M anna | grep '^key' >> ours_keys || true
  "$probe" key-answer 40 -- "$reference" 960 720 | grep '^key' >> ref_keys || true
done
"$probe" handover 7 -- ./adjust.exe M anna > handover || true

ours_frame=$(values ours_first first_frame_ms | median)
ref_frame=$(values ref_first first_frame_ms | median)
ours_key=$(values ours_keys answer_ms | median)
ref_key=$(values ref_keys answer_ms | median)

echo "== Window figures (SDL on Xvfb, 960 x 720 windows; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg))"
echo "   method: keymarch_window_probe watches the X server: a window's first picture is the"
echo "   first drawing after which it is not black at five points; a key (XTEST) is answered"
echo "   by the last drawing it causes (DAMAGE events, 40 ms of quiet ending the answer). The"
echo "   reference, keymarch_sdl_reference, opens an SDL window, shows one picture and repaints"
echo "   a 960 x 40 strip for each key. Runs alternate in $rounds rounds; medians."
awk -v o="$ours_frame" -v r="$ref_frame" -v n="$(wc -l < ours_first)" 'BEGIN {
  printf "   start to first picture: adjust %.1f ms, minimal SDL program %.1f ms: %.2fx (goal 1.2x; %d runs each)\n", o, r, o / r, n }'
awk -v o="$ours_key" -v r="$ref_key" -v n="$(wc -l < ours_keys)" 'BEGIN {
  printf "   a key'"'"'s answer (Down/Up on rows 1 and 2): adjust %.2f ms, minimal SDL program %.2f ms: %.2fx (goal 1.5x; %d keys each)\n", o, r, o / r, n }'
if grep -q '^median' handover; then
  gap=$(values handover gap_ms | median)
  total=$(values handover key_to_next_ms | median)
  printf '   hand-over, F4 in the Settings Menu: gap between the two windows %.1f ms (0: the old\n' "$gap"
  echo "   window stays until the new one shows its first picture); F4 to the Paintbrush Menu's"
  printf '   first picture %.1f ms, of which 350 ms are F4'"'"'s press effect (7 runs)\n' "$total"
fi
