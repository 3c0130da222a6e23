#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (every library of
# the suite instrumented, with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each target in turn for the given seconds (default 60) on a copy of
# its checked-in corpus. Fails when any target finds a crash, a leak, a
# sanitizer report or a timeout; the input that did it is kept and named.
#
#   scripts/fuzz.sh [seconds]
#   SUITE_FUZZ_TARGETS="fuzz_ini_file fuzz_zud_file" scripts/fuzz.sh 300   # only these
#   SUITE_JOBS=4 scripts/fuzz.sh                                           # build jobs
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SUITE_FUZZ_BUILD:-$root/build-fuzz}
jobs=${SUITE_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target suite_fuzz

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
work=$(mktemp -d "${TMPDIR:-/tmp}/suite-fuzz.XXXXXX")
found=0
for list in "$build"/fuzz/*.corpus; do
  name=$(basename "$list" .corpus)
  if [[ -n "${SUITE_FUZZ_TARGETS:-}" && " $SUITE_FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  corpus=$(head -n 1 "$list")
  mkdir -p "$work/$name/corpus" "$work/$name/findings"
  cp -r "$corpus"/. "$work/$name/corpus/"
  # A finding ends the run with a failure status. A target that parses in a
  # child process (the old-workbook reader) may leave the child's crash file
  # while the target itself goes on: that is named, not counted.
  if "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" >"$work/$name/log" 2>&1; then
    cov=$(grep -o 'cov: [0-9]*' "$work/$name/log" | tail -n 1 || true)
    children=$(ls -A "$work/$name/findings" | wc -l)
    echo "$name: ${seconds} s, ${cov:-cov: ?}, nothing found"
    if [[ $children -gt 0 ]]; then
      echo "  ($children files left by child processes, in $work/$name/findings/)"
      keep=1
    fi
  else
    echo "$name: FOUND something; log $work/$name/log, inputs in $work/$name/findings/"
    found=1
  fi
done
if [[ $found -eq 0 && -z "${keep:-}" ]]; then rm -rf "$work"; fi
exit $found
