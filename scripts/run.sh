#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite in build/ and starts it.
#
#   scripts/run.sh                      the launcher, for real instruments
#   scripts/run.sh --simulate [PROGRAM] every instrument simulated: the launcher
#                                       (or PROGRAM: Brevik, Varnex, Quorvex, Plorn,
#                                       Ratoxa) finds its instrument without hardware
#   scripts/run.sh --no-build ...       skips the set-up and the build
#
# Environment: JOBS (parallel build jobs, default: all cores), BUILD_DIR
# (default build). Without a display the suite runs on a hidden Xvfb display.
#
# With --simulate, each program is pointed at its simulator through the
# environment alone: SUITE_PORTS_<PROGRAM>="*=<pty>" (every COM port of that
# program), SUITE_USB_SOCKET_<PROGRAM> for the programs with a USB link, and
# SUITE_PROGRAM_DIR_<PROGRAM>, a folder of its own under $BUILD_DIR/simulate/
# (or $SUITE_SIM_HOME), so the settings and records beside the programs are not
# touched; a program that needs a port setting to start finds one there
# (COM1). What each simulator saw is in simulate/<instrument>.log when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
case "$build" in /*) ;; *) build=$root/$build ;; esac

simulate=0
build_it=1
program=
while [ $# -gt 0 ]; do
  case "$1" in
    --simulate) simulate=1 ;;
    --no-build) build_it=0 ;;
    -h | --help)
      sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    Brevik | Varnex | Quorvex | Plorn | Ratoxa | Lantora) program=$1 ;;
    *)
      echo "run.sh: unknown argument $1 (see --help)" >&2
      exit 2
      ;;
  esac
  shift
done

if [ "$build_it" = 1 ]; then
  bash scripts/setup-debian.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
  cmake --build "$build" -j"${JOBS:-$(nproc)}"
fi
bin=$build/bin
entry=$bin/${program:-Lantora}
[ -x "$entry" ] || { echo "run.sh: $entry is not built" >&2; exit 1; }

# No display: run again under Xvfb (the build is done), and say so. This
# script stays to stop it all: the run under Xvfb (in a session of its own, so
# that Ctrl-C reaches only this script) is asked to end first, so that it stops
# its program and simulators and xvfb-run then ends the display; whatever is
# left after 10 s goes with the session.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  command -v xvfb-run > /dev/null || { echo "run.sh: no display and no xvfb-run (package xvfb)" >&2; exit 1; }
  args=(--no-build)
  [ "$simulate" = 1 ] && args+=(--simulate)
  [ -n "$program" ] && args+=("$program")
  cat >&2 << EOF
run.sh: there is no display, so the suite runs on a hidden Xvfb display
(nothing shows on this screen). Stop it with Ctrl-C here, or: kill $$
To see it, run scripts/run.sh from a desktop session (or with DISPLAY set).
EOF
  inner=$(mktemp "${TMPDIR:-/tmp}/fieldtest-run.XXXXXX")
  BUILD_DIR=$build RUN_SH_PID_FILE=$inner setsid xvfb-run -a -s "-screen 0 1400x1100x24" bash "$0" "${args[@]}" &
  xvfb=$!
  stop_xvfb_run() {
    trap - INT TERM
    local pid
    pid=$(cat "$inner" 2> /dev/null || true)
    [ -z "$pid" ] || kill -TERM "$pid" 2> /dev/null || true
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2> /dev/null || break
      sleep 0.1
    done
    kill -TERM -- -"$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    rm -f "$inner"
  }
  trap 'stop_xvfb_run; exit 130' INT
  trap 'stop_xvfb_run; exit 143' TERM
  set +e
  wait "$xvfb"
  rc=$?
  set -e
  rm -f "$inner"
  exit "$rc"
fi
# Under Xvfb: the script above stops this run through its process id.
[ -z "${RUN_SH_PID_FILE:-}" ] || echo $$ > "$RUN_SH_PID_FILE"
unset RUN_SH_PID_FILE

if [ "$simulate" = 0 ]; then
  exec "$entry"
fi

# --- every instrument simulated -------------------------------------------
sockets=$(mktemp -d "${TMPDIR:-/tmp}/fieldtest-sim.XXXXXX")
logs=${SUITE_SIM_HOME:-$build/simulate}
mkdir -p "$logs"
# seed <Program> <file> <text>: a settings file in the program's simulation
# folder, when there is none yet (what the operator changes there stays).
seed() {
  mkdir -p "$logs/$1"
  export "SUITE_PROGRAM_DIR_$(echo "$1" | tr '[:lower:]' '[:upper:]')=$logs/$1"
  [ -z "$2" ] || [ -e "$logs/$1/$2" ] || printf '%b' "$3" > "$logs/$1/$2"
}
seed Brevik "" ""
seed Varnex Config.ini '1;9600'
seed Quorvex Config.ini '1;9600'
seed Plorn Setup.ini 'Plorn\r\nCOM1\r\n'
seed Ratoxa "" ""
pids=()
app=
cleanup() {
  trap - EXIT INT TERM
  # The program first (Ctrl-C or a kill of this script), then its simulators.
  if [ -n "$app" ] && kill -0 "$app" 2> /dev/null; then
    kill -TERM "$app" 2> /dev/null || true
    wait "$app" 2> /dev/null || true
  fi
  for p in "${pids[@]}"; do kill -TERM "$p" 2> /dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2> /dev/null || true; done
  rm -rf "$sockets"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start_sim <instrument> <PROGRAM> [usb]: starts the simulator and points the
# program at it.
start_sim() {
  local name=$1 prog=$2 usb=${3:-} out=$logs/$1.log
  local opts=(--log)
  [ -n "$usb" ] && opts+=(--usb "$sockets/$name.usb")
  "$bin/instrument-sim" "$name" "${opts[@]}" > "$out" 2> "$logs/$name.err" &
  pids+=($!)
  local pty=
  for _ in $(seq 100); do
    pty=$(head -n 1 "$out" 2> /dev/null || true)
    [ -n "$pty" ] && break
    kill -0 "${pids[-1]}" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$pty" ] || { echo "run.sh: the $name simulator did not start: $(cat "$logs/$name.err")" >&2; exit 1; }
  export "SUITE_PORTS_$prog=*=$pty"
  [ -n "$usb" ] && export "SUITE_USB_SOCKET_$prog=$sockets/$name.usb"
  echo "run.sh: $name simulator on $pty${usb:+ and USB $sockets/$name.usb} for ${prog}" >&2
}

start_sim breaker BREVIK usb
start_sim transformer VARNEX usb
start_sim dcresistance QUORVEX
start_sim dchv PLORN
start_sim ratio RATOXA
echo "run.sh: starting $(basename "$entry"); every COM port and USB link of each program leads to its simulator." >&2
echo "run.sh: close the program (or press Ctrl-C) to stop the simulators; the frames they saw are then in $logs/." >&2
[ -n "$program" ] || echo "run.sh: close the programs started from the launcher before the launcher: they keep running without their simulators." >&2
"$entry" &
app=$!
echo "run.sh: $(basename "$entry") runs as process $app." >&2
set +e
wait "$app"
rc=$?
set -e
exit "$rc"
