#!/usr/bin/env bash
# instrument-sim takes every option of the breaker simulator that the README
# lists: started with each, it serves its pty (an option missing from its
# table is refused as unknown), and --help names them all.
#   instrument_sim_options_test.sh <instrument-sim>
set -euo pipefail
sim=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# starts <args...>: the simulator prints its pty path, then is stopped.
starts() {
  "$sim" "$@" > "$tmp/out" 2> "$tmp/err" &
  local pid=$!
  while kill -0 "$pid" 2> /dev/null && ! grep -q '^/dev/' "$tmp/out"; do sleep 0.05; done
  if ! grep -q '^/dev/' "$tmp/out"; then
    wait "$pid" || true
    cat "$tmp/err" >&2
    fail "instrument-sim $* did not start"
  fi
  kill "$pid"
  wait "$pid" || true
}

starts breaker --calibration 3
starts breaker --baud 9600
starts breaker --options 1:2
starts breaker --refuse F5
starts breaker --records 2
starts breaker --usb-socket "$tmp/breaker.usb"
starts breaker --model kind=sf6
starts breaker --calibration 2 --records 1 --model seed=4

help=$("$sim" --help)
for option in --baud --options --refuse --records --usb-socket --calibration --model; do
  grep -q -- "  $option " <<< "$help" || fail "--help does not name $option"
done
# What it does not know it still refuses.
if "$sim" breaker --no-such-option 2> "$tmp/err"; then fail "an unknown option was taken"; fi
grep -q "takes no option --no-such-option" "$tmp/err" || fail "the refusal does not name the option"
