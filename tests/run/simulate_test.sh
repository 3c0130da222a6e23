#!/usr/bin/env bash
# scripts/run.sh --simulate on the offscreen platform, with the build given:
# it starts every instrument simulator, each program started through it finds
# its instrument (the exchange is in the simulator's log), and when the program
# quits everything the run command started has ended and its sockets are gone;
# also the Xvfb message, stopping the run on Xvfb by the kill it prints and by
# Ctrl-C, and Qt's texts in Chinese.
#   simulate_test.sh <source folder> <build folder>
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run <program or ""> <ms>: the run command in a home of its own; the program
# quits by itself after <ms>.
run() {
  local prog=$1 ms=$2 home=$tmp/${1:-Lantora}
  mkdir -p "$home/tmp" "$home/runtime"
  chmod 700 "$home/runtime"
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen SUITE_QUIT_AFTER_MS="$ms" \
    SUITE_SIM_HOME="$home/sim" TMPDIR="$home/tmp" SUITE_CONFIG_DIR="$home/config" \
    BUILD_DIR="$build" timeout 120 "$src/scripts/run.sh" --no-build --simulate $prog \
    > "$home/out" 2>&1 || { rc=$?; cat "$home/out"; fail "run.sh --simulate $prog ended with $rc"; }
  # Everything it started has ended: no process still names its folders.
  if pgrep -f "$home/tmp" > /dev/null; then fail "a simulator of $prog is still running"; fi
  [ -z "$(ls -A "$home/tmp")" ] || fail "run.sh --simulate $prog left $(ls "$home/tmp")"
  for i in breaker transformer dcresistance dchv ratio; do
    grep -q "run.sh: $i simulator on /dev/pts/" "$home/out" || fail "$i simulator not started for $prog"
    [ -f "$home/sim/$i.log" ] || fail "no log of the $i simulator"
  done
}

# A received frame in a simulator log: "<time> <- <hex>".
received() { grep -E -q "^ *[0-9.]+ <- $2" "$1"; }

run Brevik 4000
# The analyzer's hand-shake E0 reached the simulator over USB (its default link).
sed -n '/^USB:/,$p' "$tmp/Brevik/sim/breaker.log" > "$tmp/breaker-usb.log"
received "$tmp/breaker-usb.log" "e0" || { cat "$tmp/Brevik/sim/breaker.log"; fail "Brevik's hand-shake not seen"; }
grep -q -- "-> e0 " "$tmp/breaker-usb.log" || fail "the breaker simulator did not answer the hand-shake"

run Plorn 3000
received "$tmp/Plorn/sim/dchv.log" "aa" || { cat "$tmp/Plorn/sim/dchv.log"; fail "Plorn's probe not seen"; }
grep -q -- "-> 55" "$tmp/Plorn/sim/dchv.log" || fail "the dchv simulator did not answer the probe"
# Its port setting came from its own simulation folder, not from beside the program.
[ -f "$tmp/Plorn/sim/Plorn/Setup.ini" ] || fail "Plorn's simulation folder has no Setup.ini"

run Quorvex 3000
# The tester opens the port named in its simulation folder's Config.ini and
# says goodbye (0xA5) on it when it closes.
received "$tmp/Quorvex/sim/dcresistance.log" "24 a5" || fail "Quorvex did not reach its simulator"

# The launcher (no program named) starts and ends the same way.
run "" 2000
grep -q "starting Lantora" "$tmp/Lantora/out" || fail "the launcher was not started"

# Stopped from outside (Ctrl-C, kill) while the program runs: the program and
# every simulator end too.
home=$tmp/stopped
mkdir -p "$home/tmp" "$home/runtime" && chmod 700 "$home/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen SUITE_QUIT_AFTER_MS=120000 \
  SUITE_SIM_HOME="$home/sim" TMPDIR="$home/tmp" SUITE_CONFIG_DIR="$home/config" BUILD_DIR="$build" \
  "$src/scripts/run.sh" --no-build --simulate Ratoxa > "$home/out" 2>&1 &
runner=$!
app=
for _ in $(seq 300); do
  app=$(sed -n 's/^run.sh: Ratoxa runs as process \([0-9]*\)\.$/\1/p' "$home/out")
  [ -n "$app" ] && break
  sleep 0.1
done
[ -n "$app" ] || { cat "$home/out"; fail "Ratoxa was not started"; }
kill -TERM "$runner"
# It stops the program rather than waiting for it to quit (in 120 s).
for _ in $(seq 200); do kill -0 "$runner" 2> /dev/null || break; sleep 0.1; done
kill -0 "$runner" 2> /dev/null && { kill -KILL "$app" 2> /dev/null; fail "the run command did not stop Ratoxa"; }
wait "$runner" || true
if kill -0 "$app" 2> /dev/null; then kill -KILL "$app"; fail "Ratoxa outlived the stopped run command"; fi
if pgrep -f "$home/tmp" > /dev/null; then fail "a simulator outlived the stopped run command"; fi

# Qt's own button texts are Chinese: Plorn without its port setting says so
# in a box whose button is "确定" (the smoke run writes boxes to stderr).
home=$tmp/plain
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen SUITE_QUIT_AFTER_MS=1000 \
  SUITE_PROGRAM_DIR="$home/Plorn" SUITE_CONFIG_DIR="$home/config" timeout 60 "$build/bin/Plorn" > "$home/out" 2>&1 ||
  { cat "$home/out"; fail "Plorn without settings"; }
grep -q "端口打开失败！ (确定)" "$home/out" || { cat "$home/out"; fail "Plorn's box is not in Chinese"; }

# No display and no offscreen platform: the run command says it uses Xvfb.
if command -v xvfb-run > /dev/null; then
  home=$tmp/xvfb
  mkdir -p "$home/tmp" "$home/runtime"
  chmod 700 "$home/runtime"
  # On X11, libxkbcommon-x11 calls strndup on keymap names that are not
  # NUL-terminated within the count (allowed; ASan's strict string checks
  # report it), and the X libraries keep what they allocate: neither is ours.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0:detect_leaks=0" XDG_RUNTIME_DIR="$home/runtime" SUITE_QUIT_AFTER_MS=1500 SUITE_SIM_HOME="$home/sim" \
    TMPDIR="$home/tmp" SUITE_CONFIG_DIR="$home/config" BUILD_DIR="$build" \
    timeout 120 "$src/scripts/run.sh" --no-build > "$home/out" 2>&1 || { cat "$home/out"; fail "run.sh under Xvfb"; }
  grep -q "there is no display" "$home/out" || fail "run.sh did not say it runs under Xvfb"
  grep -q "Ctrl-C" "$home/out" || fail "run.sh did not say how to stop"

  # Stopped from outside while it runs on the hidden display, by the kill it
  # prints or by Ctrl-C (SIGINT to its whole process group, as a terminal
  # sends it): the launcher, the five simulators and the display end with it,
  # and they leave nothing in TMPDIR. Every process it started carries its
  # TMPDIR in its environment.
  started_by() { grep -l -s -z -x "TMPDIR=$1" /proc/[0-9]*/environ 2> /dev/null | cut -d/ -f3 || true; }
  for how in kill ctrl-c; do
    home=$tmp/xvfb-$how
    mkdir -p "$home/tmp" "$home/runtime"
    chmod 700 "$home/runtime"
    # Its own process group, with SIGINT handled as in a terminal (a
    # background job of a script ignores it).
    setsid env --default-signal=INT -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
      ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0:detect_leaks=0" XDG_RUNTIME_DIR="$home/runtime" \
      SUITE_QUIT_AFTER_MS=120000 SUITE_SIM_HOME="$home/sim" TMPDIR="$home/tmp" SUITE_CONFIG_DIR="$home/config" \
      BUILD_DIR="$build" "$src/scripts/run.sh" --no-build --simulate > "$home/out" 2>&1 &
    runner=$!
    app=
    for _ in $(seq 300); do
      app=$(sed -n 's/^run.sh: Lantora runs as process \([0-9]*\)\.$/\1/p' "$home/out")
      [ -n "$app" ] && break
      sleep 0.1
    done
    [ -n "$app" ] || { cat "$home/out"; kill -KILL -- -"$runner"; fail "the launcher did not start under Xvfb"; }
    printed=$(sed -n 's/^.* or: kill \([0-9]*\)$/\1/p' "$home/out")
    [ -n "$printed" ] || { cat "$home/out"; fail "run.sh printed no kill command"; }
    [ -n "$(started_by "$home/tmp")" ] || fail "the run under Xvfb is not seen by its environment"
    case $how in
      kill) kill -TERM "$printed" ;;
      ctrl-c) kill -INT -- -"$runner" ;;
    esac
    left=
    for _ in $(seq 200); do
      left=$(started_by "$home/tmp")
      [ -z "$left" ] && ! kill -0 "$runner" 2> /dev/null && break
      sleep 0.1
    done
    if [ -n "$left" ]; then
      ps -o pid,args -p "$(echo $left | tr ' ' ,)" >&2 || true
      kill -KILL $left 2> /dev/null || true
      fail "stopped by $how, run.sh under Xvfb left these running"
    fi
    kill -0 "$runner" 2> /dev/null && { kill -KILL "$runner"; fail "run.sh under Xvfb did not end after $how"; }
    wait "$runner" || true
    kill -0 "$app" 2> /dev/null && fail "the launcher outlived run.sh under Xvfb ($how)"
    [ -z "$(ls -A "$home/tmp")" ] || fail "run.sh under Xvfb left $(ls "$home/tmp") after $how"
  done
fi
echo "run.sh --simulate: every check passed"
