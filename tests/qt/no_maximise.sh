#!/bin/sh
# The built Linux program on a private Xvfb with openbox, which offers to
# maximise any window that can be resized: asked by another program (wmctrl:
# both ways, one way, full screen) and by openbox's own controls (the
# maximise button with each mouse button, a double click on the title), the
# window keeps its size and place and is never left maximised. Each way is
# first tried on another program's window (xmessage), which must maximise:
# otherwise the way does nothing here and proves nothing.
#   no_maximise.sh PROGRAM SHOT_DIR
set -eu
program=$1; shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/display.sh"
app=""; other=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$other" ] && kill "$other" 2>/dev/null || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
. "$(dirname "$0")/../../scripts/verdicts.sh"
on_failure='import -window root "$shots/no-maximise-failure.png" 2>/dev/null'

start_display || exit 2
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config"
sleep 0.5

xmessage -title "another program" -geometry 300x140+20+600 "another program" 2>/dev/null &
other=$!
"$program" >"$work/program.log" 2>&1 &
app=$!
control=$(timeout 20 xdotool search --sync --onlyvisible --name '^another program$' | head -1) || fail "no xmessage window"
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^PALVERO 1\.1$' | head -1) || fail "no window"
sleep 1

# What the window manager shows: the client's place and size, and its states.
place() { xwininfo -id "$1" | awk '/Absolute upper-left [XY]|Width|Height/ { printf "%s ", $NF }'; }
states() { xprop -id "$1" _NET_WM_STATE | sed 's/.*= *//'; }
maximised() { states "$1" | grep -Eq 'MAXIMIZED|FULLSCREEN'; }
frame_of() { xwininfo -tree -id "$1" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
# Openbox's default theme: the buttons at the title's right end, close last
# and maximise before it.
click_frame() {  # WINDOW FROM_RIGHT (or "title") MOUSE_BUTTON [REPEAT]
  frame=$(frame_of "$1")
  fx=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { print $NF }')
  fy=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y/ { print $NF }')
  fw=$(xwininfo -id "$frame" | awk '/Width/ { print $NF }')
  if [ "$2" = title ]; then x=$((fx + 60)); else x=$((fx + fw - $2)); fi
  xdotool mousemove "$x" $((fy + 10)) click --repeat "${4:-1}" --delay 120 "$3"
}
route() {  # NAME WINDOW
  case $1 in
    wmctrl-both) wmctrl -i -r "$2" -b add,maximized_vert,maximized_horz ;;
    wmctrl-vertical) wmctrl -i -r "$2" -b add,maximized_vert ;;
    wmctrl-horizontal) wmctrl -i -r "$2" -b add,maximized_horz ;;
    wmctrl-fullscreen) wmctrl -i -r "$2" -b add,fullscreen ;;
    button-left) click_frame "$2" 28 1 ;;
    button-middle) click_frame "$2" 28 2 ;;
    button-right) click_frame "$2" 28 3 ;;
    title-double-click) click_frame "$2" title 1 2 ;;
  esac
  sleep 1.5
}
unmaximise() { wmctrl -i -r "$1" -b remove,maximized_vert,maximized_horz; wmctrl -i -r "$1" -b remove,fullscreen; sleep 1; }

start=$(place "$wid")
echo "PALVERO's window: $start(x y width height)"
for way in wmctrl-both wmctrl-vertical wmctrl-horizontal wmctrl-fullscreen \
           button-left button-middle button-right title-double-click; do
  before=$(place "$control")
  route "$way" "$control"
  maximised "$control" && [ "$(place "$control")" != "$before" ] \
    || fail "$way does not maximise another program's window here ($(states "$control")): it proves nothing"
  unmaximise "$control"

  route "$way" "$wid"
  for look in 1 2; do
    maximised "$wid" && fail "$way: the window is maximised ($(states "$wid"))"
    [ "$(place "$wid")" = "$start" ] || fail "$way: the window is at $(place "$wid")instead of $start"
    sleep 0.5
  done
  kill -0 "$app" 2>/dev/null || fail "$way: the program ended"
  echo "ok: $way leaves the window as it was"
done
import -window root "$shots/not-maximised.png"
echo "Screenshot: $shots/not-maximised.png"
