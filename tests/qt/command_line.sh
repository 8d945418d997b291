#!/bin/sh
# The built Linux program started with file names that are also Qt's own
# options, on a private Xvfb: each names a file and changes nothing else.
#   palvero -reverse                  opens the file "-reverse"
#   palvero -- -reverse               opens it too: "--" ends the options
#   palvero -- --                     opens the file "--"
#   palvero -platform SYSFTM300D.dat  two files: the window opens, and no file
# A file the program has open is held against other programs (flock).
#   command_line.sh PROGRAM SHOT_DIR MAKE_SETUP_FILE
set -eu
program=$1; shots=$2; make_setup_file=$3
mkdir -p "$shots"
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/display.sh"
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
fail() {
  echo "FAILED: $*"
  [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log"
  import -window root "$shots/command-line-failure.png" 2>/dev/null || true
  exit 1
}

start_display || exit 2
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
sleep 0.5

folder="$work/card"; mkdir -p "$folder"
for name in -reverse -- -platform SYSFTM300D.dat; do "$make_setup_file" "$folder/$name" 700 DC 17 DC DC; done

held() { ! flock -n -x "$folder/$1" true; }
start() {
  (cd "$folder" && exec "$program" "$@") >"$work/program.log" 2>&1 &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^PALVERO 1\.1$' | head -1) || fail "palvero $*: no window"
}
stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}
# The open runs once the window is painted.
opens() {  # FILE ARGUMENTS...
  file=$1; shift
  start "$@"
  i=0; while ! held "$file" && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  held "$file" || fail "palvero $*: the file $file is not open"
  kill -0 "$app" 2>/dev/null || fail "palvero $*: the program ended"
  echo "ok: palvero $* opens the file $file"
}

opens -reverse -reverse
sleep 0.5
import -window root "$shots/command-line-reverse.png"
stop
opens -reverse -- -reverse
stop
opens -- -- --
stop

start -platform SYSFTM300D.dat
sleep 1.5
kill -0 "$app" 2>/dev/null || fail "palvero -platform SYSFTM300D.dat: the program ended"
for name in -platform SYSFTM300D.dat; do held "$name" && fail "palvero -platform SYSFTM300D.dat: $name was opened"; done
stop
echo "ok: palvero -platform SYSFTM300D.dat opens the window and, given two files, neither"
echo "Screenshot: $shots/command-line-reverse.png"
