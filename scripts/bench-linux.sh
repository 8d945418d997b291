#!/bin/sh
# The native Linux edition's benchmarks: a setup file's load and save against
# the least the system can do with the same file, start-up against a minimal
# Qt window with the same controls and the program's size as installed, and
# palvero-keys set against the least a process can do for it. Builds nothing
# (build first: cmake --build --preset linux). Without a display the start-up
# runs on a private Xvfb.
#   bench-linux.sh [BUILD_DIR] [RUNS]      (default build/linux, 15 starts)
set -eu
build=$(cd "${1:-build/linux}" && pwd); runs=${2:-15}
files="$build/bench/qt/linux_setupfile_bench"
bench="$build/bench/qt/linux_startup_bench"
for exe in "$files" "$bench"; do
  [ -x "$exe" ] || { echo "bench-linux.sh: $exe is missing: build first" >&2; exit 2; }
done
status=0
"$files" || status=$?
echo
. "$(dirname "$0")/display.sh"
trap stop_display EXIT INT TERM
if [ -z "${DISPLAY:-}" ]; then
  start_display || exit 2
  sleep 0.5
fi
QT_QPA_PLATFORM=xcb "$bench" "$build/palvero" "$build/bench/qt/minimal_qt_window" "$runs" || status=$?
"$build/bench/qt/keys_set_bench" "$build/palvero-keys" "$build/bench/qt/floor_keys_set" 51 || status=$?
exit $status
