#!/bin/sh
# Starts the program, waits for its window, and saves a picture of the screen.
#   screenshot.sh PROGRAM.exe OUT.png [SECONDS]   (inside scripts/session.sh)
# SECONDS (default 4) is how long the window is given to appear and paint.
# Fails when the program ends first, or when no picture, or an empty one, is made.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=$1; out=$2; wait=${3:-4}
prefix=${WINEPREFIX:?}
arch=${WINEARCH:?}
mkdir -p "$(dirname "$out")"
rm -f "$out"
sh "$here/wine.sh" "$prefix" "$arch" "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
sleep "$wait"
if ! kill -0 "$pid" 2>/dev/null; then
  echo "screenshot.sh: $exe ended before the picture was taken" >&2
  exit 1
fi
if ! import -window root "$out"; then
  echo "screenshot.sh: import could not take the picture" >&2
  exit 1
fi
if [ ! -s "$out" ]; then
  echo "screenshot.sh: $out is empty" >&2
  exit 1
fi
echo "screenshot.sh: wrote $out"
