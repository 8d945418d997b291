#!/bin/sh
# The native Linux edition's benchmark: start-up against a minimal Qt window
# with the same controls, and the program's size. Builds nothing (build first:
# cmake --build --preset linux). Without a display it runs on a private Xvfb.
#   bench-linux.sh [BUILD_DIR] [RUNS]      (default build/linux, 15)
set -eu
build=$(cd "${1:-build/linux}" && pwd); runs=${2:-15}
bench="$build/bench/linux/linux_startup_bench"
[ -x "$bench" ] || { echo "bench-linux.sh: $bench is missing: build first" >&2; exit 2; }
xvfb=""; wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and tells its number.
  display=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp </dev/null >"$display" 2>/dev/null &
  xvfb=$!
  i=0; while [ ! -s "$display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  n=$(cat "$display"); rm -f "$display"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$n"
  openbox </dev/null >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
fi
QT_QPA_PLATFORM=xcb "$bench" "$build/linux/palvero" "$build/bench/linux/minimal_qt_window" "$runs"
