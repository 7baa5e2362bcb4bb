#!/usr/bin/env bash
# Opens the Settings Menu in a window on a demo folder made by make_demo.sh,
# in run mode S with four menu codes, so that every function key leads
# somewhere: F4 to the Paintbrush Menu, F5 to the main menu and F6 to the
# previous screen (both played by the stand-in).
#
#   tools/run_demo.sh DEMO_DIR
set -euo pipefail

demo="${1:-demo}"
command="./adjust.exe S learner 01 02 03 04"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here (DISPLAY and WAYLAND_DISPLAY are unset); to run headless with a key" \
       "script: cd $demo && KEYMARCH_VIDEO=headless KEYMARCH_KEYS=tour.keys $command"
  exit 0
fi
cd "$demo"
echo "Settings Menu on $(pwd): $command"
exec $command
