#!/bin/sh
# Builds the native Linux edition and starts it (run.sh linux comes here
# after setup). Without a display it runs on a private Xvfb with a window
# manager, says so, and saves a picture of the window to
# build/linux/screenshots/running.png; close it with Ctrl+C.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
cd "$src"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target palvero
program="$src/build/linux/linux/palvero"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec "$program"; fi

mkdir -p build/linux/screenshots
shot="$src/build/linux/screenshots/running.png"
xvfb=""; wm=""; app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
display=$(mktemp)
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp </dev/null >"$display" 2>/dev/null &
xvfb=$!
i=0; while [ ! -s "$display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
n=$(cat "$display"); rm -f "$display"
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"
openbox </dev/null >/dev/null 2>&1 &
wm=$!
echo "No display: starting PALVERO on Xvfb $DISPLAY; close it with Ctrl+C."
QT_QPA_PLATFORM=xcb "$program" &
app=$!
sleep 3
import -window root "$shot" && echo "Picture of the window: $shot"
wait "$app"
