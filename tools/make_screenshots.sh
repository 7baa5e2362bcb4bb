#!/usr/bin/env bash
# Remakes the README's pictures of both screens from a build, headless, with
# a key script and its snapshots, on a settings file of the default values.
#
#   tools/make_screenshots.sh BUILD_DIR [OUT_DIR]    (OUT_DIR defaults to docs)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
bin="$(cd "$1" && pwd)/bin"
mkdir -p "${2:-docs}"
out="$(cd "${2:-docs}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp "$bin/adjust" "$work/adjust.exe"
cp "$bin/huepad" "$work/huepad.exe"
(cd "$work" && "$bin/adjpar" new >/dev/null)
cat >"$work/shots.keys" <<KEYS
shot:$out/settings-menu.png
<down> <down> <down>                          # "Display character": the hands
<f1> shot:$out/settings-help.png <esc>
<f4> shot:$out/paintbrush-menu.png
<down> <down> <down> <down> <down> <down>
<down> <down> <down> <down> <down> <down>     # past "CLOCK:" to "Sand"
<f1> <space> shot:$out/paintbrush-help.png <esc>
KEYS
(cd "$work" && KEYMARCH_VIDEO=headless KEYMARCH_KEYS=shots.keys \
  ./adjust.exe M learner </dev/null)
ls -l "$out"/settings-*.png "$out"/paintbrush-*.png
