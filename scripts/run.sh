#!/bin/sh
# Sets up a fresh Debian machine, builds PALVERO and starts it under Wine.
# Without a display it runs on a private Xvfb (see scripts/session.sh) and
# saves a picture of the window to build/<arch>/screenshots/running.png.
#   run.sh linux   builds and starts the native Linux edition instead, the
#                  same way (its picture: build/linux/screenshots/running.png)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
"$src/scripts/setup.sh"
cd "$src"
if [ "${1:-}" = linux ]; then exec sh scripts/run-linux.sh; fi
arch=$(sh scripts/wine-arch.sh)
cmake --preset "$arch" >/dev/null
cmake --build --preset "$arch" -j "$(nproc)" --target palvero
exe="build/$arch/palvero.exe"
# A Wine prefix of the user's own for running (the tests keep theirs apart).
run="build/$arch/run-$(id -u)"
mkdir -p "$run" "build/$arch/screenshots"
if [ -n "${DISPLAY:-}" ]; then
  exec sh scripts/wine.sh "$src/$run/wineprefix" "$arch" "$exe"
fi
echo "No display: starting PALVERO on Xvfb; close it with Ctrl+C."
exec sh scripts/session.sh "$run" "$arch" sh -c '
  sh scripts/wine.sh "$1" "$2" "$3" & pid=$!
  sleep 5; import -window root "$4" && echo "Picture of the window: $4"
  wait $pid' run "$src/$run/wineprefix" "$arch" "$exe" "build/$arch/screenshots/running.png"
