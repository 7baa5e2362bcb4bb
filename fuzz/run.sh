#!/usr/bin/env bash
# Runs every fuzzer of a build for a bounded time, one after the other.
#
#   fuzz/run.sh BUILD_DIR SECONDS
#
# Each fuzzer starts from its seed corpus in fuzz/corpus/<name>/ (read only)
# and keeps what it finds in BUILD_DIR/corpus/<name>/, so later runs go on
# from there. A failing input is written to BUILD_DIR/artifacts/ and the
# script stops with the fuzzer's report and a non-zero status.
set -euo pipefail

build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
root=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$build/artifacts" "$build/logs"
for seeds in "$root"/corpus/*/; do
  name=$(basename "$seeds")
  fuzzer="$build/bin/fuzz_$name"
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $fuzzer is missing (build the fuzz targets first)" >&2
    exit 1
  fi
  mkdir -p "$build/corpus/$name"
  log="$build/logs/$name.log"
  if ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=1024 -artifact_prefix="$build/artifacts/${name}-" \
       "$build/corpus/$name" "$seeds" >"$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -n 1 | grep -o '[0-9]*' || echo '?')
    echo "fuzz: fuzz_$name ran $runs inputs in ${seconds} s without a fault"
  else
    echo "fuzz: fuzz_$name FAILED; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
done
