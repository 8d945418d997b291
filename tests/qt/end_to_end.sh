#!/bin/sh
# The built Linux program in its own process, on a private Xvfb with a window
# manager, driven from outside with xdotool as a user would with the keyboard:
# choose FTM 200 and Polish, open a setup file, choose SCAN for P3, save, close;
# then check the bytes on disk, the copy of the file as it was, and the stored
# settings, and start it again.
# Last, "palvero SYSFTM200D.dat" with FTM 300 stored: the window opens on
# FTM 200 with the file loaded, ready to save. Screenshots go to SHOT_DIR;
# MAKE_SETUP_FILE writes the tests' setup image.
#   end_to_end.sh PROGRAM SHOT_DIR MAKE_SETUP_FILE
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
. "$(dirname "$0")/../../scripts/verdicts.sh"
on_failure='import -window root "$shots/end-to-end-failure.png" 2>/dev/null'

start_display || exit 2
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
sleep 0.5

# A setup file of 700 bytes with the factory keys DC 17 DC DC, a copy of it
# as it was, and what it must hold once P3 is SCAN (DE).
card="$work/card"; mkdir -p "$card"
file="$card/SYSFTM200D.dat"
"$make_setup_file" "$file" 700 DC 17 DC DC
"$make_setup_file" "$work/original.dat" 700 DC 17 DC DC
"$make_setup_file" "$work/expected.dat" 700 DC 17 DE DC
"$make_setup_file" "$work/expected-pr-scan.dat" 700 DC 17 EC DC

start() {
  "$program" "$@" >"$work/program.log" 2>&1 &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^PALVERO 1\.1$' | head -1) || fail "no window"
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  sleep 0.5
}
keys() { xdotool key --delay 150 "$@"; sleep 0.4; }
wait_exit() {
  i=0; while kill -0 "$app" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill -0 "$app" 2>/dev/null && fail "the program did not end on Close program"
  wait "$app" || fail "the program ended with $?"
  app=""
}

start
# Radio > FTM 200 (the menu opens on its first entry), then Language > Polski:
# "Language" has no access key yet, so Right from the Radio menu.
keys alt+r Return
keys alt+r Right Down Return
# Open: the dialog proposes SYSFTM200D.dat; the path is typed in its name field.
keys ctrl+o
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^(Open|Otw)' | head -1) || fail "no open dialog"
xdotool type --delay 20 "$file"; sleep 0.5
keys Return
# A completion list that was up took the first Return.
xdotool search --onlyvisible --name '^(Open|Otw)' >/dev/null 2>&1 && keys Return
sleep 0.5
# From "Open file" to P3: Save file, Close program, P1, P2, P3.
keys Tab Tab Tab Tab Tab
keys ctrl+a
xdotool type --delay 30 "SCAN"
keys Return ctrl+s
cmp "$file" "$work/expected.dat" || fail "the file on disk is not the one expected: $(od -A d -t x1 -j 604 -N 10 "$file")"
echo "Saved: 0xDE at offset 609, every other byte as it was, $(wc -c <"$file") bytes."
# The file as it was before the save, byte for byte, is kept.
kept=$(ls "$XDG_DATA_HOME/PALVERO/backups")
case $kept in SYSFTM200D-[0-9]*-[0-9]*-[0-9a-f]*.dat) ;; *) fail "the backups folder holds: $kept" ;; esac
cmp "$XDG_DATA_HOME/PALVERO/backups/$kept" "$work/original.dat" || fail "the kept copy $kept is not the file as it was"
echo "Kept before the save: $XDG_DATA_HOME/PALVERO/backups/$kept"
xdotool windowsize "$wid" 700 640; sleep 1
import -window root "$shots/end-to-end-saved.png"

# Close program from the File menu (Plik): up from its first entry to the last.
keys alt+p Up Return
wait_exit
grep -qx 'Model=menuitem13' "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf" || fail "FTM 200 was not stored"
grep -qx 'Lang=PL' "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf" || fail "Polish was not stored"
echo "Stored: $(tr '\n' ' ' <"$XDG_CONFIG_HOME/PALVERO/PALVERO.conf")"

# The next start reads them: its picture shows FTM 200 and Polish, and its
# close stores them again (a start that had not read them would store FTM 300
# and English).
start
import -window root "$shots/end-to-end-next-start.png"
keys alt+p Up Return
wait_exit
grep -qx 'Model=menuitem13' "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf" || fail "the next start did not keep FTM 200"
grep -qx 'Lang=PL' "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf" || fail "the next start did not keep Polish"
echo "The next start kept FTM 200 and Polish. Screenshots: $shots/end-to-end-*.png"

# Opened from the desktop: the file named on the command line (here relative
# to the folder it is started in), with FTM 300 and English stored. Its name
# chooses FTM 200, whose list alone has PR SCAN (EC): typed into P3 and saved,
# it reaches the file only when the file is loaded with FTM 200 checked (with
# FTM 300 the name is not in the list and nothing is written).
printf '[General]\nLang=EN\nModel=menuitem16\n' > "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf"
cd "$card"
start SYSFTM200D.dat
cd - >/dev/null
import -window root "$shots/end-to-end-command-line.png"
keys Tab Tab Tab Tab Tab
keys ctrl+a
xdotool type --delay 30 "PR SCAN"
keys Return ctrl+s
cmp "$file" "$work/expected-pr-scan.dat" ||
  fail "palvero SYSFTM200D.dat did not save PR SCAN (EC) at 609: $(od -A d -t x1 -j 604 -N 10 "$file")"
echo "palvero SYSFTM200D.dat: FTM 200, the file loaded; PR SCAN saved as 0xEC at offset 609."
keys alt+f Up Return
wait_exit
grep -qx 'Model=menuitem13' "$XDG_CONFIG_HOME/PALVERO/PALVERO.conf" || fail "the file's name did not choose FTM 200 through the Radio menu"
echo "Stored after it: $(tr '\n' ' ' <"$XDG_CONFIG_HOME/PALVERO/PALVERO.conf")"
