#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (every library of
# the suite instrumented, with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each target in turn for the given seconds (default 60) on a copy of
# its checked-in corpus. Fails when any target finds a crash, a leak, a
# sanitizer report or a timeout; the input that did it is kept and named.
#
# A target that parses in a child process (the old-workbook reader runs
# libfreexl in one) may lose that child while the target itself goes on: the
# import then fails with its message, as it should. Such contained crashes are
# counted and reported apart, their inputs kept, and do not fail the run. The
# child has a memory and a time cap of its own (SUITE_FUZZ_CHILD_MB,
# SUITE_FUZZ_CHILD_SECONDS), below the target's (-rss_limit_mb, -timeout).
#
#   scripts/fuzz.sh [seconds]
#   SUITE_FUZZ_TARGETS="fuzz_ini_file fuzz_zud_file" scripts/fuzz.sh 300   # only these
#   SUITE_JOBS=4 scripts/fuzz.sh                                           # build jobs
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SUITE_FUZZ_BUILD:-$root/build-fuzz}
jobs=${SUITE_JOBS:-$(nproc)}
rss_mb=2048
unit_timeout=25
export SUITE_FUZZ_CHILD_MB=${SUITE_FUZZ_CHILD_MB:-1024}
export SUITE_FUZZ_CHILD_SECONDS=${SUITE_FUZZ_CHILD_SECONDS:-10}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target suite_fuzz

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
work=$(mktemp -d "${TMPDIR:-/tmp}/suite-fuzz.XXXXXX")
found=0
keep=0
for list in "$build"/fuzz/*.corpus; do
  name=$(basename "$list" .corpus)
  if [[ -n "${SUITE_FUZZ_TARGETS:-}" && " $SUITE_FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  corpus=$(head -n 1 "$list")
  findings=$work/$name/findings
  mkdir -p "$work/$name/corpus" "$findings"
  cp -r "$corpus"/. "$work/$name/corpus/"
  status=0
  SUITE_FUZZ_CHILD_ARTIFACTS="$findings/" "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=$rss_mb \
    -timeout=$unit_timeout -artifact_prefix="$findings/" "$work/$name/corpus" >"$work/$name/log" 2>&1 ||
    status=$?
  # The target's own findings are named in its log; a child's stderr goes
  # nowhere, so every other file in the findings folder is a child's.
  own=$(grep -o "Test unit written to $findings/[^ ]*" "$work/$name/log" | sed 's/^Test unit written to //' |
    sort -u || true)
  contained=0
  for f in "$findings"/*; do
    [[ -e "$f" ]] || continue
    grep -qxF "$f" <<<"$own" || contained=$((contained + 1))
  done
  if [[ $status -eq 0 ]]; then
    cov=$(grep -o 'cov: [0-9]*' "$work/$name/log" | tail -n 1 || true)
    echo "$name: ${seconds} s, ${cov:-cov: ?}, nothing found"
  else
    echo "$name: FOUND something; log $work/$name/log, input: ${own:-see the log}"
    found=1
    keep=1
  fi
  if [[ $contained -gt 0 ]]; then
    echo "  contained crash in the old-workbook library: $contained inputs (in $findings/)"
    keep=1
  fi
done
if [[ $keep -eq 0 ]]; then rm -rf "$work"; fi
exit $found
