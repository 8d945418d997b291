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
program="$src/build/linux/palvero"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec "$program"; fi

mkdir -p build/linux/screenshots
shot="$src/build/linux/screenshots/running.png"
. scripts/display.sh
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_display
}
trap cleanup EXIT INT TERM
start_display || exit 1
echo "No display: starting PALVERO on Xvfb $DISPLAY; close it with Ctrl+C."
QT_QPA_PLATFORM=xcb "$program" &
app=$!
sleep 3
import -window root "$shot" && echo "Picture of the window: $shot"
wait "$app"
