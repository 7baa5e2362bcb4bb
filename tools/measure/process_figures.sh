#!/usr/bin/env bash
# Whole-process figures of both programs, each printed with how it was
# measured:
#   - start to first shown page (headless, key script "shot:first.png"),
#   - peak memory (maximum resident set, from wait4),
#   - idle cost of the animated key preview ("wait:5000" and "wait:20000" on
#     row 1 with "Display keystroke" = Y), headless and in an SDL window on
#     Xvfb.
#
#   tools/measure/process_figures.sh BIN_DIR MEASURE_TOOL [RUNS]
#
# BIN_DIR holds adjust and huepad (a release build); MEASURE_TOOL is the
# built tools/measure/measure.cpp. Every figure is the median of RUNS runs
# (default 21 for start-up; 3 for the idle runs).
set -euo pipefail

bin=$(cd "${1:?usage: process_figures.sh BIN_DIR MEASURE_TOOL [RUNS]}" && pwd)
measure=$(cd "$(dirname "${2:?missing MEASURE_TOOL}")" && pwd)/$(basename "$2")
runs=${3:-21}
idle_runs=3

source "$(dirname "$0")/work_folder.sh"
work_folder

# The settings file of the default values ("Display keystroke" = Y).
printf '\0YNY\0YYY\0YYY\0\0''\0\0\5\0\2\0\11\0\14\0\13\0\11\0\2\0\5\0\7\0\7\0\16\0\0\0''\0\0\16\0\14\0\6\0\6\0\3\0\0\0' > adjust.par
[ "$(wc -c < adjust.par)" = 54 ] || { echo "bad settings file" >&2; exit 1; }
echo 'shot:first.png' > first.keys
echo 'wait:5000' > idle.keys
echo 'wait:20000' > idle20.keys

field() {  # field NAME LINE
  sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<< "$2"
}

echo "== Whole-process figures ($(nproc) cores; median of the runs shown)"
echo
for prog in adjust huepad; do
  echo "-- $prog: start to first shown page, and peak memory"
  echo "   method: $runs headless runs (KEYMARCH_VIDEO=headless) with the key script"
  echo "   'shot:first.png'; time from fork+exec to the snapshot renamed into place"
  echo "   (inotify), the screen being complete when the first snapshot is taken;"
  echo "   peak memory is the process's maximum resident set (wait4 ru_maxrss)."
  out=$(KEYMARCH_VIDEO=headless KEYMARCH_KEYS=first.keys \
        "$measure" --runs "$runs" --watch "$work/first.png" -- "$bin/$prog")
  summary=$(grep '^median' <<< "$out")
  max_rss=$(sed -n 's/.*maxrss_kb=\([0-9]*\).*/\1/p' <<< "$out" | sort -n | tail -n 1)
  printf '   %s first page: %s ms median (target < 20 ms); whole run %s ms\n' \
    "$prog" "$(field file_ms "$summary")" "$(field wall_ms "$summary")"
  printf '   %s peak memory: %s KiB median, %s KiB largest (target < 8 MiB = 8192 KiB)\n' \
    "$prog" "$(field maxrss_kb "$summary")" "$max_rss"
  echo
done

# Idle cost: CPU time over wall time while the key preview animates. The
# steady cost is the difference between a 20 s and a 5 s run (start-up and
# the first present of the screen cancel out), taken from the least CPU time
# of the runs: the little work a sleeping program does is easily swamped by
# time the machine takes away, which only ever adds. The median share of the
# whole 5 s run, start-up included, is shown as well.
idle_figure() {  # idle_figure LABEL [--also-pid PID]
  local label=$1
  shift
  local long short
  long=$(KEYMARCH_KEYS=idle20.keys "$measure" --runs "$idle_runs" "$@" -- "$bin/adjust")
  short=$(KEYMARCH_KEYS=idle.keys "$measure" --runs "$idle_runs" "$@" -- "$bin/adjust")
  local long_least short_least short_median
  long_least=$(grep '^least' <<< "$long")
  short_least=$(grep '^least' <<< "$short")
  short_median=$(grep '^median' <<< "$short")
  awk -v label="$label" \
      -v lw="$(field wall_ms "$(grep '^median' <<< "$long")")" -v lc="$(field cpu_ms "$long_least")" \
      -v sw="$(field wall_ms "$short_median")" -v sc="$(field cpu_ms "$short_least")" \
      -v mc="$(field cpu_ms "$short_median")" \
      -v lx="$(field other_cpu_ms "$long_least")" -v sx="$(field other_cpu_ms "$short_least")" \
      -v rss="$(field maxrss_kb "$short_median")" 'BEGIN {
    printf "   %s: %.2f %% of one core while animating (%.1f ms CPU in %.0f ms);", label,
           100 * (lc - sc) / (lw - sw), lc - sc, lw - sw
    printf " whole 5 s run %.2f %% (median %.1f ms CPU in %.0f ms, start-up included);", 100 * mc / sw, mc, sw
    printf " peak memory %s KiB\n", rss
    if (lx != "")
      printf "   %s: the X server meanwhile used %.2f %% of one core\n", label, 100 * (lx - sx) / (lw - sw)
  }'
}

echo "-- adjust: idle cost of the animated key preview (target < 1 % of one core)"
echo "   method: row 1 with 'Display keystroke' = Y, so the key is pressed and released every"
echo "   200 ms; $idle_runs runs with the key script 'wait:20000' less $idle_runs runs with"
echo "   'wait:5000' (least CPU time of the runs, median wall time); CPU time (user + system,"
echo "   wait4) over wall time."
KEYMARCH_VIDEO=headless idle_figure "headless"

if start_xvfb; then
  DISPLAY="$xvfb_display" idle_figure "SDL window on Xvfb" --also-pid "$xvfb_pid"
else
  echo "   SDL window: Xvfb is not installed or did not start; no figure"
fi
