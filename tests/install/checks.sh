# shellcheck shell=bash
# What the installation checks share; sourced, with the tools they need:
#
#   . checks.sh NAME TOOL...
#
# skips the test (status 77) when a tool is missing, makes a scratch folder
# $work removed at the end, and gives fail MESSAGE, which counts, and
# finish SUMMARY, which ends with status 1 after any failure.
check_name=$1
shift
for tool in "$@"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (make deps installs it)"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/keymarch_$check_name.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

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
