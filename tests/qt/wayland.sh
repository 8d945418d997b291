#!/bin/sh
# The built Linux program on native Wayland: under weston's headless backend
# (its pixman renderer, so that it can take a screenshot), with Qt's Wayland
# plugin, as a desktop with qt6-wayland installed starts it. What the program
# asks of the compositor is read from the compositor's own protocol log
# (WAYLAND_DEBUG=server): its title, its app id (the desktop file's name, by
# which the desktop finds its icon and name), and its size: it opens at the
# size its controls need, not at the output's. A screenshot of the output goes
# to SHOT_DIR. Then WINDOW_TEST (the window in-process, under the same
# compositor) asks for full screen; the compositor's log must show it given
# and taken back, and the window at its size again.
# Exits 77 (skipped), saying why, without weston or Qt's Wayland plugin.
#   wayland.sh PROGRAM SHOT_DIR WINDOW_TEST
set -eu
program=$1; shots=$2; window_test=$3
skip() { echo "SKIPPED: $*"; exit 77; }
command -v weston >/dev/null 2>&1 || skip "weston is not installed (Debian's weston package: scripts/setup.sh installs it)"
command -v weston-screenshooter >/dev/null 2>&1 || skip "weston-screenshooter is not installed (Debian's weston package)"
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] ||
  skip "Qt's Wayland plugin is not installed in $plugins/platforms (Debian's qt6-wayland package: scripts/setup.sh installs it)"

mkdir -p "$shots"
work=$(mktemp -d)
runtime="$work/runtime"; mkdir -m 700 "$runtime"
compositor=""; app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
log="$work/weston.log"
fail() {
  echo "FAILED: $*"
  [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" | tail -20
  grep -E 'xdg_toplevel|xdg_surface@[0-9]+\.set_window_geometry' "$log" 2>/dev/null | sed 's/^/  compositor: /' | tail -30
  exit 1
}

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=palvero-test XDG_CONFIG_HOME="$work/config"
unset DISPLAY
width=1024; height=768
WAYLAND_DEBUG=server weston --backend=headless-backend.so --use-pixman --width=$width --height=$height \
  --socket=$WAYLAND_DISPLAY --idle-time=0 --debug >"$log" 2>&1 &
compositor=$!
i=0; while [ ! -S "$runtime/$WAYLAND_DISPLAY" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -S "$runtime/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(tail -5 "$log")"

QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
app=$!
# The toplevel's requests, in the order the compositor took them.
requests() { grep -E "xdg_toplevel@[0-9]+\.$1\(" "$log" | sed "s/.*\.$1(//; s/)$//"; }
i=0; while ! grep -Eq 'xdg_surface@[0-9]+\.set_window_geometry\(' "$log" && [ $i -lt 100 ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  sleep 0.1; i=$((i + 1))
done
sleep 1
title=$(requests set_title | tail -1); id=$(requests set_app_id | tail -1)
[ "$title" = '"PALVERO 1.1"' ] || fail "the title is $title"
[ "$id" = '"palvero"' ] || fail "the app id is $id, not the desktop file's palvero"
echo "ok: title $title, app id $id"
# Its size: the least its controls need, which it opens at; the frame around
# them (Qt's own title bar, as weston draws none) is the window's geometry.
need=$(requests set_min_size | tail -1)
frame=$(grep -E 'xdg_surface@[0-9]+\.set_window_geometry\(' "$log" | tail -1 | sed 's/.*(//; s/)$//')
need_w=${need%,*}; need_h=${need#*, }
frame_w=$(echo "$frame" | cut -d, -f3 | tr -d ' '); frame_h=$(echo "$frame" | cut -d, -f4 | tr -d ' ')
[ "$need_w" -ge 300 ] && [ "$need_h" -ge 300 ] || fail "the window needs only ${need_w}x$need_h"
[ "$frame_w" -ge "$need_w" ] && [ "$frame_h" -ge "$need_h" ] || fail "the window (${frame_w}x$frame_h) is smaller than its controls (${need_w}x$need_h)"
[ $((frame_w - need_w)) -le 20 ] && [ $((frame_h - need_h)) -le 60 ] ||
  fail "the window opens at ${frame_w}x$frame_h, not at its controls' ${need_w}x$need_h"
configures=$(grep -E -- '-> xdg_toplevel@[0-9]+\.configure\(' "$log" | sed 's/.*configure(//; s/, array.*//' | sort -u | tr '\n' ';')
[ "$configures" = "0, 0;" ] || fail "the compositor sized the window: $configures"
echo "ok: the window opens at its controls' ${need_w}x$need_h (${frame_w}x$frame_h with its title bar), sized by itself"
(cd "$work" && weston-screenshooter >/dev/null 2>&1) || fail "weston-screenshooter could not take a picture"
mv "$work"/wayland-screenshot-*.png "$shots/wayland.png" || fail "no screenshot"
echo "Screenshot: $shots/wayland.png"
kill "$app"; wait "$app" 2>/dev/null || true; app=""

# Full screen, given by the compositor, taken back.
from=$(wc -l <"$log")
QT_QPA_PLATFORM=wayland "$window_test" >"$work/program.log" 2>&1 || fail "the window test failed"
grep -q '\[  SKIPPED \]' "$work/program.log" && fail "the window test did not run under Wayland: $(grep -A1 SKIPPED "$work/program.log" | head -3)"
after() { tail -n +"$from" "$log"; }
after | grep -Eq "xdg_toplevel@[0-9]+\.unset_fullscreen\(" || fail "the window never asked to leave full screen"
after | grep -Eq -- "-> xdg_toplevel@[0-9]+\.configure\($width, $height," || fail "the compositor never gave the window the whole output"
last=$(after | grep -E -- '-> xdg_toplevel@[0-9]+\.configure\(' | tail -1 | sed 's/.*configure(//; s/, array.*//')
[ "$last" != "$width, $height" ] || fail "the compositor's last word leaves the window at the whole output"
echo "ok: full screen, given by the compositor, is taken back at once (last configure: $last)"
