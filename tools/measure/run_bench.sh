#!/usr/bin/env bash
# Everything `make bench` prints: the in-process benchmarks of the release
# build, then the whole-process figures, each with how it was measured.
#
#   tools/measure/run_bench.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: run_bench.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)

cat <<EOF
== In-process figures (Google Benchmark, release build, $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg))
   BM_ScreenBuild_*: one whole run of the program on the virtual clock with an empty key
     script: graphics start, settings file, the screen composed and shown, the row-1
     preview; CPU time of the thread (target < 2 ms).
   BM_Move_*: one selector move with its strips, pointer and preview erase and draw, in
     the real key loop: (a run with 200 x "<down> <up>" less the same run without them)
     / 400, CPU time; adjust moves 3 -> 5 and back, huepad 12 -> 14 and back
     (target < 50 us).
   BM_ColourChange_*: one colour code with its swatch and preview (adjkey on row 1,
     adjclock on row 14), measured the same way with 200 x "A 5" (target < 50 us).
   BM_HelpPage_*: help2 / help3 called directly: the window, its first page and Esc;
     CPU time.
   BM_KeyAnswerDuringAnimation: adjust on a display of the real clock; another thread
     types Down or Up at a random moment of the key preview's animation (rows 1 and 2
     both animate); wall time from the key to the first shown page with the bar moved
     and the new preview drawn (target < 5 ms); median_ms, p95_ms and max_ms over 40 keys;
     cpu_max_ms is the most CPU the program's thread spent on one answer.
   BM_WindowFullUpdateAgainstCopy/N: a whole new page to a 960 x 720 SDL window on Xvfb,
     against copying 960 x 720 x 4 bytes in the same iteration; update_ms and copy_ms are
     CPU times of the thread, ratio the one over the other (goal 3x). N=0: pages in bands
     of 14 like rows, as the screens have; N=1: pixels of random colours, the most work.
   Each figure: mean, median and spread of 5 repetitions (the "Time" column is the
   measured time; "CPU" there is the benchmark loop's own, setup included).
   The other benchmarks in the same table (drawing primitives, window present) are
   described in their own sources under bench/.
EOF
"$build/bin/keymarch_bench"
echo
"$here/process_figures.sh" "$build/bin" "$build/bin/keymarch_measure"
echo
"$here/window_figures.sh" "$build/bin" "$build/bin/keymarch_window_probe" \
  "$build/bin/keymarch_sdl_reference"
