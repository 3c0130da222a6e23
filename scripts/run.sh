#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite in build/ and starts its
# entry program. Without a display it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
cmake --build build -j"$(nproc)"
# The entry program: the launcher, which starts the others from beside it.
entry=build/bin/Lantora
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1400x1100x24" "$entry" "$@"
fi
exec "$entry" "$@"
