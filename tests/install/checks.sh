# shellcheck shell=bash
# What the installation checks share; sourced, with the tools they need:
#
#   . checks.sh NAME TOOL...
#
# skips the test (status 77) when a tool is missing, makes a scratch folder
# $work removed at the end, and gives fail MESSAGE, which counts, finish
# SUMMARY, which ends with status 1 after any failure, and
# keep_install_manifest BUILD_DIR (below).
check_name=$1
shift
for tool in "$@"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (make deps installs it)"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/keymarch_$check_name.XXXXXX")
failures=0
manifest=""

# cmake --install and cpack write BUILD_DIR/install_manifest.txt, and a
# user's own installation from that build is removed again by the list found
# there (xargs rm < build/install_manifest.txt). So the one there before a
# check comes back at its end, and none is left where there was none.
keep_install_manifest() {
  manifest=$1/install_manifest.txt
  if [ -e "$manifest" ]; then cp -p "$manifest" "$work/manifest.before"; fi
}

cleanup() {
  if [ -e "$work/manifest.before" ]; then
    mv -f "$work/manifest.before" "$manifest"
  elif [ -n "$manifest" ]; then
    rm -f "$manifest"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  if [ $failures -gt 0 ]; then
    echo "$failures failures"
    exit 1
  fi
  echo "$*"
}
