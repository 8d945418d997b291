#!/bin/sh
# Runs a command inside a Wine session for a build folder: a ready prefix, one
# wineserver kept alive for the whole run, and a display (Xvfb with openbox)
# when the caller has none.
#   session.sh BUILD_DIR win32|win64 COMMAND [ARGS...]
set -eu
build=$(cd "$1" && pwd); arch=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
prefix="$build/wineprefix"
wine="$here/wine.sh $prefix $arch"
if [ "$arch" = win64 ]; then server=/usr/lib/wine/wineserver64; else server=/usr/lib/wine/wineserver32; fi
[ -x "$server" ] || server=/usr/lib/wine/wineserver

xvfb_pid=""; wm_pid=""
cleanup() {
  WINEPREFIX="$prefix" "$server" -k 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$prefix.display"
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb chooses a free display itself and writes its number once it listens:
  # two sessions starting at the same moment never share one display.
  mkdir -p "$build"
  number="$build/xvfb-display"; rm -f "$number"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  i=0; while ! grep -q '[0-9]' "$number" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
  n=$(tr -dc 0-9 <"$number")
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$n"
  if command -v openbox >/dev/null 2>&1; then
    openbox </dev/null >/dev/null 2>&1 &
    wm_pid=$!
  fi
  echo "No display: running on Xvfb $DISPLAY"
fi
mkdir -p "$prefix"
echo "$DISPLAY" > "$prefix.display"

# Create the prefix if needed, then keep one wineserver for the whole run,
# detached from our output (its helpers would otherwise hold ctest's pipes).
$wine cmd /c exit </dev/null >/dev/null 2>&1 || true
WINEPREFIX="$prefix" "$server" -w || true
(WINEPREFIX="$prefix" "$server" -p; $wine cmd /c exit) </dev/null >/dev/null 2>&1 || true

"$@"
