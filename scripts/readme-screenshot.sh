#!/bin/sh
# Makes docs/screenshot.png, the README's picture: the program as a user sees
# it, with a setup file opened from an SD card (drive E: of a throwaway Wine
# prefix), on Xvfb with openbox. Needs a build and xdotool (Debian's xdotool
# package: it types into the open dialog).
#   readme-screenshot.sh [BUILD_DIR [OUT.png]]   (default build/win64, docs/screenshot.png)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/win64}" && pwd)
if grep -q '^CMAKE_CXX_COMPILER:.*i686' "$build/CMakeCache.txt"; then arch=win32; else arch=win64; fi
out=${2:-$here/../docs/screenshot.png}

if [ "${PALVERO_SCREENSHOT_SESSION:-}" != 1 ]; then
  command -v xdotool >/dev/null || { echo "readme-screenshot.sh: needs xdotool (apt-get install xdotool)" >&2; exit 1; }
  work="$build/readme-screenshot"
  rm -rf "$work"; mkdir -p "$work/sdcard"
  # A setup file as the radio leaves it, with four keys set.
  python3 - "$work/sdcard/SYSFTM300D.dat" <<'EOF'
import random, sys
random.seed(300)
data = bytearray(b'\xff' * 16384)
for i in range(1200):
    data[i] = random.choice([0x00, 0x01, 0x02, 0x05, 0x0a, 0x10, 0x20, 0x30, 0x64, 0xff])
data[607:611] = bytes([0xDE, 0x17, 0xDF, 0xE2])  # SCAN, GM, HOME, TX POWER
open(sys.argv[1], 'wb').write(data)
EOF
  PALVERO_SCREENSHOT_SESSION=1 exec sh "$here/session.sh" "$work" "$arch" sh "$0" "$build" "$out"
fi

# Inside the session (its prefix is $WINEPREFIX, with no stored preferences).
work="$build/readme-screenshot"
wine() { sh "$here/wine.sh" "$WINEPREFIX" "$arch" "$@"; }
ln -sfn "$work/sdcard" "$WINEPREFIX/dosdevices/e:"
title="PALVERO $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
wine "$build/palvero.exe" </dev/null >/dev/null 2>&1 &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
wait_for() {
  i=0
  until xdotool search --name "^$1\$" >/dev/null 2>&1; do
    sleep 0.5; i=$((i + 1))
    [ $i -lt 60 ] || { echo "readme-screenshot.sh: no window \"$1\"" >&2; exit 1; }
  done
}
wait_for "$title"
sleep 2
window=$(xdotool search --name "^$title\$" | head -1)
xdotool windowactivate --sync "$window" || true
xdotool key --window "$window" ctrl+o
wait_for Open
sleep 1.5
xdotool key ctrl+a
xdotool type --delay 40 'E:\SYSFTM300D.dat'
xdotool key Return
sleep 4
# The window with its frame: openbox's frame is the client window's parent.
frame=$(xwininfo -children -id "$window" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
import -window "$frame" "$work/window.png"
convert "$work/window.png" -strip "$out"
echo "readme-screenshot.sh: wrote $out"
