#!/bin/sh
# Starts the program, waits for its window, and saves a picture of the screen.
#   screenshot.sh PROGRAM.exe OUT.png [SECONDS]   (inside scripts/session.sh)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=$1; out=$2; wait=${3:-4}
prefix=${WINEPREFIX:?}
sh "$here/wine.sh" "$prefix" "$WINEARCH" "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
sleep "$wait"
import -window root "$out"
kill "$pid" 2>/dev/null || true
