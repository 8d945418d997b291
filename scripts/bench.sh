#!/bin/sh
# Runs every benchmark of a build folder, one after another, in one Wine
# session (session.sh: one wineserver, and Xvfb when there is no display, as
# the start-up and paint benchmarks open windows), then counts the wineserver
# requests of each start of PALVERO and of the start-up baselines. Builds nothing.
#   bench.sh [BUILD_DIR]        (default build/win64)
# PALVERO_BENCHES="startup_bench" runs only the benchmarks named (and the count).
# The exit status is non-zero when a benchmark is missing or fails to run; a
# missed speed target is printed, not an error.
set -u
here=$(cd "$(dirname "$0")" && pwd)
benches="${PALVERO_BENCHES:-hexview_paint_bench setupfile_bench keys_set_bench startup_bench}"

if [ "${PALVERO_BENCH_SESSION:-}" != 1 ]; then
  build=${1:-build/win64}
  if [ ! -d "$build/bench" ]; then
    echo "bench.sh: $build/bench does not exist: build first (cmake --build $build)" >&2
    exit 2
  fi
  build=$(cd "$build" && pwd)
  # The prefix's architecture follows the compiler the folder was configured with.
  arch=${PALVERO_WINE_ARCH:-}
  if [ -z "$arch" ]; then
    if grep -q '^CMAKE_CXX_COMPILER:.*i686' "$build/CMakeCache.txt" 2>/dev/null; then arch=win32; else arch=win64; fi
  fi
  # Wine refuses a prefix that belongs to someone else, so a user who does not
  # own the build folder's prefix (root after a chown, or the other way round)
  # gets a session folder of their own.
  session=$build
  if { [ -e "$build/wineprefix" ] && [ ! -O "$build/wineprefix" ]; } || [ ! -w "$build" ]; then
    session="$build/bench/session-$(id -u)"
    mkdir -p "$session" 2>/dev/null || true
    if [ ! -w "$session" ] || [ ! -O "$session" ]; then
      session="${TMPDIR:-/tmp}/palvero-bench-$(id -u)"
      mkdir -p "$session" || exit 2
    fi
  fi
  PALVERO_BENCH_SESSION=1 PALVERO_BENCH_BUILD=$build PALVERO_BENCH_ARCH=$arch \
    PALVERO_BENCH_PREFIX="$session/wineprefix" \
    exec sh "$here/session.sh" "$session" "$arch" sh "$0"
fi

# Inside the session.
build=$PALVERO_BENCH_BUILD
status=0
. "$here/wine-env.sh"
wine_env "$PALVERO_BENCH_PREFIX" "$PALVERO_BENCH_ARCH"
server=$WINESERVER
for name in $benches; do
  exe="$build/bench/win32/$name.exe"
  echo "=== $name"
  if [ ! -f "$exe" ]; then
    echo "not built: $exe"
    status=1
  else
    sh "$here/wine.sh" "$PALVERO_BENCH_PREFIX" "$PALVERO_BENCH_ARCH" "$exe" </dev/null
    rc=$?
    if [ $rc -ne 0 ]; then
      echo "$name: exit status $rc"
      status=1
    fi
  fi
  echo
done

# The wineserver requests of each start: they do not move with the machine's
# load as times do. The session's wineserver is replaced for a while by one
# that traces every request to a file (wineserver -d1); startup_bench starts
# each program a few times under it, untimed (tracing slows everything), and
# server-requests.awk counts each process's requests, from its first to its
# last (the close and the settings written at the end included).
echo "=== wineserver requests per start"
exe="$build/bench/win32/startup_bench.exe"
trace="$build/bench/server-trace.log"
if [ -f "$exe" ]; then
  "$server" -k 2>/dev/null; "$server" -w 2>/dev/null
  "$server" -f -d1 </dev/null >/dev/null 2>"$trace" &
  tracer=$!
  sleep 1
  if sh "$here/wine.sh" "$PALVERO_BENCH_PREFIX" "$PALVERO_BENCH_ARCH" "$exe" 3 </dev/null >/dev/null 2>&1; then
    "$server" -k 2>/dev/null; wait $tracer 2>/dev/null
    awk -f "$here/server-requests.awk" -v programs="palvero.exe floor_window.exe minimal_window.exe" "$trace" |
      awk '{ print } $1 == "palvero.exe" { p = $2 } $1 == "floor_window.exe" { f = $2 } $1 == "minimal_window.exe" { e = $2 }
           END { if (p && f && e) printf "  palvero against the floor window: %.2fx, against the empty window: %.2fx (%d and %d more)\n", p / f, p / e, p - f, p - e }'
  else
    echo "startup_bench failed under the tracing wineserver"
    "$server" -k 2>/dev/null; wait $tracer 2>/dev/null
    status=1
  fi
  rm -f "$trace"
  # The session goes on with a quiet wineserver, as it began.
  ("$server" -p) </dev/null >/dev/null 2>&1 || true
else
  echo "not built: $exe"
  status=1
fi
exit $status
