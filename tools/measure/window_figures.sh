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
# the built window_probe.cpp and sdl_reference.cpp. The program and the
# reference take turns closely, so that a change in the machine's load
# falls on both: in each of ROUNDS rounds (default 6) five starts of each,
# one by one, and 20 keys to each; which of the two goes first changes from
# round to round. A figure is the ratio of the two medians over all rounds;
# its spread is the range of the rounds' own ratios.
set -euo pipefail

bin=$(cd "${1:?usage: window_figures.sh BIN_DIR PROBE REFERENCE [ROUNDS]}" && pwd)
probe=$(cd "$(dirname "${2:?missing PROBE}")" && pwd)/$(basename "$2")
reference=$(cd "$(dirname "${3:?missing REFERENCE}")" && pwd)/$(basename "$3")
rounds=${4:-6}

source "$(dirname "$0")/work_folder.sh"
work_folder
if ! start_xvfb; then
  echo "== Window figures: Xvfb is not installed or did not start; no figures"
  exit 0
fi
mkdir -p "$work/state"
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
values() { sed -n "s/.*\b$2=\([0-9][0-9.]*\).*/\1/p" "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > ours_first; : > ref_first; : > ours_keys; : > ref_keys
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One start of CMD... to its first picture, or KEYS keys to it, each line
# tagged with the round.
start_of() { "$probe" first-frame 1 -- "$@" | grep '^run' | sed "s/^/round=$round /" || true; }
keys_to() { "$probe" key-answer 20 -- "$@" | grep '^key' | sed "s/^/round=$round /" || true; }
# MEASURE (start_of or keys_to) of the program into OURS and of the
# reference into REF; the program goes first in odd rounds.
in_turn() {
  if ((round % 2)); then
    "$1" ./adjust.exe M anna >> "$2"
    "$1" "$reference" 960 720 >> "$3"
  else
    "$1" "$reference" 960 720 >> "$3"
    "$1" ./adjust.exe M anna >> "$2"
  fi
}
for round in $(seq "$rounds"); do
  for _ in 1 2 3 4 5; do in_turn start_of ours_first ref_first; done
  in_turn keys_to ours_keys ref_keys
done
"$probe" handover 7 -- ./adjust.exe M anna > handover || true

# "median p25 p75" of FIELD in FILE, over all rounds.
summary() {
  values "$1" "$2" | sort -n | awk '{ v[NR] = $1 }
    function at(q,  i) { i = 1 + q * (NR - 1); return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
    END { print at(0.5), at(0.25), at(0.75) }'
}
# "lowest highest" of the rounds' ratios of the medians of FIELD in OURS and REF.
round_ratios() {
  for r in $(seq "$rounds"); do
    o=$(grep "^round=$r " "$1" | values /dev/stdin "$3" | median)
    f=$(grep "^round=$r " "$2" | values /dev/stdin "$3" | median)
    [ -n "$o" ] && [ -n "$f" ] && awk -v o="$o" -v f="$f" 'BEGIN { if (f > 0) print o / f }'
  done | sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low, high }'
}
# One figure's line: NAME UNIT-DIGITS GOAL OURS-FILE REF-FILE FIELD COUNT-WORD
report() {
  read -r om o25 o75 < <(summary "$4" "$6")
  read -r rm r25 r75 < <(summary "$5" "$6")
  read -r low high < <(round_ratios "$4" "$5" "$6")
  awk -v name="$1" -v d="$2" -v goal="$3" -v om="$om" -v o25="$o25" -v o75="$o75" -v rm="$rm" \
      -v r25="$r25" -v r75="$r75" -v low="$low" -v high="$high" -v n="$(wc -l < "$4")" \
      -v m="$(wc -l < "$5")" -v what="$7" 'BEGIN {
    f = "%." d "f"
    printf "   %s: adjust " f " ms (quartiles " f "-" f "), minimal SDL program " f " ms (" f "-" f ")\n", name, om, o25, o75, rm, r25, r75
    printf "     ratio %.2fx (goal %s); the rounds'"'"' ratios %.2f-%.2fx; %d and %d %s\n", om / rm, goal, low, high, n, m, what }'
}

echo "== Window figures (SDL on Xvfb, 960 x 720 windows; $(nproc) cores; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after)"
echo "   method: keymarch_window_probe watches the X server: a window's first picture is the"
echo "   first drawing after which it is not black at five points; a key (XTEST) is answered"
echo "   by the last drawing it causes (DAMAGE events, 40 ms of quiet ending the answer). The"
echo "   reference, keymarch_sdl_reference, opens an SDL window, shows one picture and repaints"
echo "   a 960 x 40 strip for each key. $rounds rounds, each of 5 starts of either, one by one,"
echo "   and 20 keys to either; the first of the two changes each round. Ratios of the medians."
report "start to first picture" 1 1.2x ours_first ref_first first_frame_ms starts
report "a key's answer (Down/Up on rows 1 and 2)" 2 1.5x ours_keys ref_keys answer_ms keys
if grep -q '^median' handover; then
  gap=$(values handover gap_ms | median)
  total=$(values handover key_to_next_ms | median)
  printf '   hand-over, F4 in the Settings Menu: gap between the two windows %.1f ms (0: the old\n' "$gap"
  echo "   window stays until the new one shows its first picture); F4 to the Paintbrush Menu's"
  printf '   first picture %.1f ms, of which 350 ms are F4'"'"'s press effect (7 runs)\n' "$total"
fi
