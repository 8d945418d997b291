#!/bin/sh
# The native Linux edition's benchmarks: start-up against a minimal Qt window
# with the same controls, and the program's size; palvero-keys set against the
# least a process can do for it. Builds nothing (build first:
# cmake --build --preset linux). Without a display it runs on a private Xvfb.
#   bench-linux.sh [BUILD_DIR] [RUNS]      (default build/linux, 15)
set -eu
build=$(cd "${1:-build/linux}" && pwd); runs=${2:-15}
bench="$build/bench/qt/linux_startup_bench"
[ -x "$bench" ] || { echo "bench-linux.sh: $bench is missing: build first" >&2; exit 2; }
. "$(dirname "$0")/display.sh"
trap stop_display EXIT INT TERM
if [ -z "${DISPLAY:-}" ]; then
  start_display || exit 2
  sleep 0.5
fi
QT_QPA_PLATFORM=xcb "$bench" "$build/palvero" "$build/bench/qt/minimal_qt_window" "$runs"
"$build/bench/qt/keys_set_bench" "$build/palvero-keys" "$build/bench/qt/floor_keys_set" 51
