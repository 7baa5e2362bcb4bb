#!/usr/bin/env bash
# Lays out a demo folder from a build: the two programs under the names the
# hand-overs start them by, the stand-in under the names of the tutor's other
# two programs, a settings file of the default values (an existing one is
# kept, so saved settings survive) and a sample key script.
#
#   tools/make_demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR DEMO_DIR" >&2
  exit 2
fi
bin="$(cd "$1" && pwd)/bin"
demo="$2"
here="$(cd "$(dirname "$0")" && pwd)"

for program in adjust huepad standin adjpar; do
  if [ ! -x "$bin/$program" ]; then
    echo "$0: $bin/$program is missing; build first (make build)" >&2
    exit 1
  fi
done

mkdir -p "$demo"
# Copies, not links: the stand-in names itself after its own file. Each copy
# is renamed into place, so a program still running from the old file is
# not disturbed.
install_copy() {
  cp "$1" "$demo/.$2.new"
  mv -f "$demo/.$2.new" "$demo/$2"
}
install_copy "$bin/adjust" adjust.exe
install_copy "$bin/huepad" huepad.exe
install_copy "$bin/standin" menu.exe
install_copy "$bin/standin" screen.exe
install_copy "$here/demo/tour.keys" tour.keys

if [ ! -e "$demo/adjust.par" ]; then
  (cd "$demo" && "$bin/adjpar" new adjust.par)
fi
