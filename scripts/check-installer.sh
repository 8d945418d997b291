#!/bin/sh
# The installer's round trip under Wine, as a user without administrator
# rights meets it, in the Wine prefix $WINEPREFIX (the build's throwaway one):
# 1. a silent install: the program in the user's programs folder and starting
#    (its window appears), its Start menu entry, its uninstaller registered
#    where Windows lists installed apps, with the publisher of the exe's
#    version information and the size of everything installed; PALVERO in
#    Explorer's "Open with" for .dat files (its Applications key with the
#    open command and the supported type, and the type's OpenWithList),
#    without the type's default changed, and its command opening a setup
#    file;
# 2. while the installed program runs: a silent install and a silent
#    uninstall both fail (non-zero exit code) and change nothing on disk or in
#    the registry (exit code 2);
# 3. a file the installer cannot write fails the install, and the Apps entry
#    stays as it was;
# 4. an install into another folder (/D=) removes the first copy: one Apps
#    entry, the Start menu entry and the "Open with" command pointing at the
#    new copy, another program's entries for .dat kept as they were; while the
#    first copy runs, that install fails and changes nothing;
# 5. the registered quiet uninstall string waits and returns the real exit
#    code: 2 while the program runs (nothing changed), 0 once all but the
#    uninstaller is gone, which goes at the next sign-in; an install into that
#    folder before then cancels that task, so that the sign-in keeps the new
#    uninstaller, while a task for another folder stays and still runs;
# 6. a silent uninstall, after which nothing of the installation is left (no
#    .dat key either, as there was none before), while the user's stored model
#    and language (HKCU\<product>) are exactly as they were before.
#   check-installer.sh SETUP.exe win32|win64 PRODUCT "WINDOW TITLE"
# Needs a display (run it inside scripts/session.sh) and 7z. Exits 77
# (skipped) when this machine's Wine cannot run the installer (a 32-bit one
# on a machine that runs no 32-bit code).
set -eu
setup=$1; arch=$2; product=$3; title=$4
here=$(cd "$(dirname "$0")" && pwd)
prefix=${WINEPREFIX:?set WINEPREFIX to the Wine prefix of the build}
if [ "$arch" = win32 ] && [ "$(sh "$here/wine-arch.sh")" != win32 ]; then
  echo "This machine's Wine runs no 32-bit code: the 32-bit installer cannot run here"
  echo "(check-release.sh checks its contents with 7z instead)."
  exit 77
fi
# No desktop menu entries for the Linux user from the shortcut (winemenubuilder).
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine() { sh "$here/wine.sh" "$prefix" "$arch" "$@"; }
. "$here/verdicts.sh"
# A folder of the Windows user's profile, as a Windows path and as a Unix path.
win_folder() { wine cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { wine winepath -u "$1" | tr -d '\r'; }

dir_win="$(win_folder LOCALAPPDATA)\\Programs\\$product"
other_win="$(win_folder LOCALAPPDATA)\\Other programs\\$product"
dir=$(unix_path "$dir_win")
other=$(unix_path "$other_win")
shortcut="$(unix_path "$(win_folder APPDATA)")/Microsoft/Windows/Start Menu/Programs/$product.lnk"
apps_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key="$apps_key\\$product"
runonce_key='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'
settings_key="HKCU\\$product"
# Explorer's "Open with": the application's key and the .dat type's key.
app_key='HKCU\Software\Classes\Applications\palvero.exe'
type_key='HKCU\Software\Classes\.dat'
# What the installer installs: the files it holds, its uninstaller among them
# (7z lists the one it writes).
files=$({ 7z l -slt "$setup" | sed -n 's/^Path = //p' | tail -n +2 | grep -v '^\$PLUGINSDIR'; echo Uninstall.exe; } |
        sort -u | tr '\n' ' ')
exe=palvero.exe

clean() {
  rm -rf "$dir" "$other" "$shortcut"
  wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
  wine reg delete "$app_key" /f >/dev/null 2>&1 || true
  wine reg delete "$type_key" /f >/dev/null 2>&1 || true
  wine reg delete "$runonce_key" /v "$product uninstall" /f >/dev/null 2>&1 || true
}
# Everything an install or uninstall may change: the files of both folders,
# the Start menu entry, the Apps entry and the sign-in task.
state() {
  for d in "$dir" "$other"; do
    if [ -d "$d" ]; then (cd "$d" && find . -type f -exec sha256sum {} + | sort); else echo "no $d"; fi
  done
  if [ -f "$shortcut" ]; then sha256sum "$shortcut"; else echo "no shortcut"; fi
  wine reg query "$uninstall_key" 2>&1 | tr -d '\r' || true
  wine reg query "$runonce_key" 2>&1 | tr -d '\r' | grep "$product" || true
  wine reg query "$app_key" /s 2>&1 | tr -d '\r' || true
  wine reg query "$type_key" /s 2>&1 | tr -d '\r' || true
}
# The default value of a registry key, or nothing.
default_of() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n '/(value not set)$/d; s/^ *(Default) *REG_[A-Z]* *//p'; }
value() { echo "$registered" | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }
# A silent install into the folder $1 (Windows path). NSIS takes /D= only
# unquoted, blanks and all, and wine would quote an argument with blanks: cmd
# passes the command line as it is.
install_into() { wine cmd /c "$(wine winepath -w "$setup" | tr -d '\r') /S /D=$1"; }
# The uninstaller goes on from a copy of itself in %TEMP% (~nsuN.tmp\Un.exe)
# and returns at once: waits until no such copy runs in this prefix.
wait_for_uninstaller_copy() {
  sleep 1
  i=0
  while [ $i -lt 120 ]; do
    busy=no
    for pid in $(ps -u "$(id -u)" -o pid= -o args= | awk '/~nsu[^ ]*Un\.exe/ { print $1 }'); do
      tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && busy=yes
    done
    [ $busy = no ] && return 0
    sleep 0.5; i=$((i + 1))
  done
  fail "the uninstaller's copy still runs after 60 s"
}
# Runs a command line as Windows runs a registered one (cmd passes it to the
# program as it stands; wine itself would quote the arguments again): the
# quiet uninstall string, a sign-in task.
run_line() {
  printf '@%s\r\n' "$1" > "$prefix/drive_c/palvero-line.bat"
  line_rc=0
  wine cmd /c 'C:\palvero-line.bat' || line_rc=$?
  rm -f "$prefix/drive_c/palvero-line.bat"
  return $line_rc
}
sign_in_task() { wine reg query "$runonce_key" /v "$product uninstall" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$product uninstall *REG_SZ *//p"; }
# What the next sign-in does: runs the task left for it, and forgets it.
sign_in() {
  task=$(sign_in_task)
  [ -z "$task" ] && return 0
  wine reg delete "$runonce_key" /v "$product uninstall" /f >/dev/null
  run_line "$task" || true
}
# Runs an install or uninstall that must be refused: exit code 2.
refused() {
  what=$1; shift
  set +e; "$@"; rc=$?; set -e
  [ $rc = 2 ] || fail "$what returned $rc, not 2"
}
window_shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; }
# Starts the program installed in $1 and waits for its window.
start_program() {
  sh "$here/wine.sh" "$prefix" "$arch" "$1/$exe" </dev/null >/dev/null 2>&1 &
  program=$!
  i=0
  while ! window_shown; do
    [ $i -lt 60 ] || { kill "$program" 2>/dev/null; fail "$1/$exe showed no window \"$title\" within 30 s"; }
    sleep 0.5; i=$((i + 1))
  done
}
stop_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  i=0
  while window_shown && [ $i -lt 20 ]; do sleep 0.5; i=$((i + 1)); done
}
# Checks a complete installation in the folder $1 (Unix) / $2 (Windows).
check_installed() {
  for file in $files; do
    [ -f "$1/$file" ] || fail "no $1/$file after installing"
  done
  [ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
  # The link holds its target's path (as UTF-16 and as ANSI text).
  { strings -a -el "$shortcut"; strings -a "$shortcut"; } | grep -qiF "$2\\$exe" ||
    fail "the Start menu entry does not point at $2\\$exe"
  registered=$(wine reg query "$uninstall_key" | tr -d '\r') || fail "no uninstaller registered under $uninstall_key"
  for name in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString InstallLocation; do
    [ -n "$(value "$name")" ] || fail "$uninstall_key has no $name"
  done
  [ "$(value DisplayName)" = "$title" ] || fail "$uninstall_key is named $(value DisplayName), not $title"
  [ "$(value InstallLocation)" = "$2" ] || fail "$uninstall_key says it is installed in $(value InstallLocation), not $2"
  [ "$(wine reg query "$apps_key" /s | tr -d '\r' | grep -c "DisplayName.*$product")" = 1 ] ||
    fail "Apps lists $product more than once"
  # "Open with" for .dat: the command of this copy, its supported type, the
  # type's list naming it.
  [ "$(default_of "$app_key\\shell\\open\\command")" = "\"$2\\$exe\" \"%1\"" ] ||
    fail "the \"Open with\" command is $(default_of "$app_key\\shell\\open\\command"), not \"$2\\$exe\" \"%1\""
  wine reg query "$app_key\\SupportedTypes" /v .dat >/dev/null 2>&1 || fail "$app_key does not name .dat a supported type"
  wine reg query "$app_key" /v FriendlyAppName 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$product\$" ||
    fail "$app_key is not named $product"
  wine reg query "$type_key\\OpenWithList\\$exe" >/dev/null 2>&1 || fail "$type_key\\OpenWithList does not name $exe"
  company=$(strings -a -el "$1/$exe" | grep -A1 -x CompanyName | sed -n 2p)
  [ "$(value Publisher)" = "$company" ] ||
    fail "the Apps entry's publisher \"$(value Publisher)\" is not the exe's company \"$company\""
  # The size of what was installed, the uninstaller included, in KiB rounded up.
  bytes=0
  for file in $files; do bytes=$((bytes + $(wc -c < "$1/$file"))); done
  [ "$(($(value EstimatedSize)))" = $(((bytes + 1023) / 1024)) ] ||
    fail "the Apps entry's size is $(($(value EstimatedSize))) KiB, the installed files take $(((bytes + 1023) / 1024)) KiB"
}

# A setup file, for the "Open with" command.
card=$(mktemp -d)
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes(range(256)) * 4)' "$card/SYSFTM200D.dat"
card_file=$(wine winepath -w "$card/SYSFTM200D.dat" | tr -d '\r')
trap 'rm -rf "$card"' EXIT

# A clean start: nothing left of a run that failed half-way.
clean
wine reg add "$settings_key" /v Model /t REG_SZ /d menuitem13 /f >/dev/null
wine reg add "$settings_key" /v Lang /t REG_SZ /d PL /f >/dev/null
settings_before=$(wine reg query "$settings_key")

# 1. Install.
wine "$setup" /S || fail "the silent install returned $?"
check_installed "$dir" "$dir_win"
ok "installed into $dir: $files, Start menu entry, Apps entry \"$title\" ($(($(value EstimatedSize))) KiB, publisher \"$(value Publisher)\")"
[ -z "$(default_of "$type_key")" ] || fail "the install gave .dat a default: $(default_of "$type_key")"
ok "\"Open with\" for .dat offers $product ($app_key), and no file type's default changed"
# Explorer runs the command with the file for %1: the window shows with the
# file held (another program may not read it).
open_command=$(default_of "$app_key\\shell\\open\\command")
open_exe=$(printf '%s\n' "$open_command" | sed -n 's/^"\([^"]*\)" "%1"$/\1/p')
[ -n "$open_exe" ] || fail "cannot read the program out of the command $open_command"
sh "$here/wine.sh" "$prefix" "$arch" "$open_exe" "$card_file" </dev/null >/dev/null 2>&1 &
program=$!
i=0
while ! window_shown; do
  [ $i -lt 60 ] || { kill "$program" 2>/dev/null; fail "the \"Open with\" command showed no window \"$title\" within 30 s"; }
  sleep 0.5; i=$((i + 1))
done
i=0
while wine cmd /c type "$card_file" >/dev/null 2>&1 && [ $i -lt 20 ]; do sleep 0.5; i=$((i + 1)); done
wine cmd /c type "$card_file" >/dev/null 2>&1 && { stop_program; fail "the \"Open with\" command did not open $card_file"; }
stop_program
ok "the \"Open with\" command opens the setup file it is given"
start_program "$dir"
ok "the installed program starts (window \"$title\")"

# 2. While it runs. An older version as it would look: another version in the
# Apps entry and another user guide, which an install that went ahead would replace.
wine reg add "$uninstall_key" /v DisplayName /t REG_SZ /d "$product 1.0" /f >/dev/null
wine reg add "$uninstall_key" /v DisplayVersion /t REG_SZ /d 1.0 /f >/dev/null
echo "The guide of an older version." >> "$dir/USER-GUIDE.txt"
before=$(state)
refused "a silent install over the running program" wine "$setup" /S
[ "$(state)" = "$before" ] || fail "a silent install over the running program changed the installation"
ok "a silent install while the program runs fails and changes nothing"
refused "a silent uninstall (in place) while the program runs" wine "$dir/Uninstall.exe" /S "_?=$dir_win"
[ "$(state)" = "$before" ] || fail "a silent uninstall while the program runs changed the installation"
wine "$dir/Uninstall.exe" /S || fail "Uninstall.exe /S did not start its copy ($?)"
wait_for_uninstaller_copy
[ "$(state)" = "$before" ] || fail "Uninstall.exe /S while the program runs changed the installation"
window_shown || fail "the program's window went away"
ok "a silent uninstall while the program runs fails (run in place) and changes nothing (either way)"
stop_program

# 3. A file that cannot be written (a folder in its place) stops the install.
rm "$dir/LICENSE" && mkdir "$dir/LICENSE"
refused "an install that could not write LICENSE" wine "$setup" /S
registered=$(wine reg query "$uninstall_key" | tr -d '\r')
[ "$(value DisplayVersion)" = 1.0 ] || fail "an install that could not write LICENSE rewrote the Apps entry"
rmdir "$dir/LICENSE"
ok "a file that cannot be written fails the install, and the Apps entry stays"
wine "$setup" /S || fail "installing once more returned $?"
check_installed "$dir" "$dir_win"
7z e -so "$setup" USER-GUIDE.txt | cmp -s - "$dir/USER-GUIDE.txt" || fail "installing once more left the old user guide"
ok "installing once more over the stopped program replaces its files"

# 4. Into another folder: while the first copy runs, refused, then it moves.
# Another program's entries for .dat, which neither the first copy's removal
# nor the new install may touch: the type's default, and values in its Open
# with list (as older Windows kept the list).
wine reg add "$type_key" /ve /d OtherApp.dat /f >/dev/null
wine reg add "$type_key\\OpenWithList" /v a /d other.exe /f >/dev/null
wine reg add "$type_key\\OpenWithList" /v MRUList /d a /f >/dev/null
start_program "$dir"
before=$(state)
refused "an install elsewhere while the first copy runs" install_into "$other_win"
[ "$(state)" = "$before" ] || fail "an install elsewhere while the first copy runs changed something"
stop_program
ok "an install into another folder while the first copy runs fails and changes nothing"
install_into "$other_win" || fail "the install into $other_win returned $?"
check_installed "$other" "$other_win"
[ ! -e "$dir" ] || fail "the first copy is left in $dir: $(ls -A "$dir")"
if wine reg query "$runonce_key" /v "$product uninstall" >/dev/null 2>&1; then
  fail "the first copy's removal left a task for the next sign-in"
fi
[ "$(default_of "$type_key")" = OtherApp.dat ] || fail "the .dat type's default is now \"$(default_of "$type_key")\", not OtherApp.dat"
wine reg query "$type_key\\OpenWithList" /v a 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *other\.exe$' ||
  fail "another program's entry in .dat's Open with list went"
ok "installed into $other: the first copy removed, one Apps entry, the Start menu entry and \"Open with\" point at the new copy, another program's .dat entries kept"
# Gone again: what is left of .dat is PALVERO's.
wine reg delete "$type_key" /ve /f >/dev/null
wine reg delete "$type_key\\OpenWithList" /v a /f >/dev/null
wine reg delete "$type_key\\OpenWithList" /v MRUList /f >/dev/null

# 5. The quiet uninstall string, as Apps and management tools run it.
quiet=$(value QuietUninstallString)
start_program "$other"
before=$(state)
refused "the quiet uninstall string ($quiet) while the program runs" run_line "$quiet"
[ "$(state)" = "$before" ] || fail "the quiet uninstall string while the program runs changed the installation"
stop_program
ok "the quiet uninstall string waits and returns 2 while the program runs, changing nothing"
# Uninstalled in place: all but the uninstaller gone when it returns 0.
uninstalled_in_place() {
  run_line "$quiet" || fail "the quiet uninstall string returned $?"
  [ "$(ls -A "$other")" = Uninstall.exe ] || fail "the quiet uninstall string returned before removing: $(ls -A "$other")"
  [ ! -e "$shortcut" ] || fail "the Start menu entry is left after the quiet uninstall"
  if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "$uninstall_key is left after the quiet uninstall"; fi
  [ -n "$(sign_in_task)" ] || fail "the quiet uninstall left no task to remove its uninstaller at the next sign-in"
}
uninstalled_in_place
ok "the quiet uninstall string returns 0 with everything but its uninstaller removed (task: $(sign_in_task))"
install_into "$other_win" || fail "installing into $other_win again returned $?"
check_installed "$other" "$other_win"
[ -z "$(sign_in_task)" ] || fail "installing into $other left the task that deletes its uninstaller: $(sign_in_task)"
sign_in
check_installed "$other" "$other_win"
ok "an install into that folder before the next sign-in cancels its task: the new uninstaller stays"
uninstalled_in_place
task=$(sign_in_task)
install_into "$dir_win" || fail "the install into $dir_win returned $?"
check_installed "$dir" "$dir_win"
[ "$(sign_in_task)" = "$task" ] || fail "installing into $dir changed the task for $other: $(sign_in_task)"
sign_in
[ ! -e "$other" ] || fail "the sign-in task left $other: $(ls -A "$other")"
check_installed "$dir" "$dir_win"
ok "an install into another folder keeps the task for the first: the sign-in removes that folder, and only that"

# 6. Uninstall.
wine "$dir/Uninstall.exe" /S || fail "the silent uninstall returned $?"
wait_for_uninstaller_copy
i=0
while [ -e "$dir" ] && [ $i -lt 20 ]; do sleep 0.5; i=$((i + 1)); done
[ ! -e "$dir" ] || fail "$dir is left after uninstalling: $(ls -A "$dir")"
[ ! -e "$shortcut" ] || fail "the Start menu entry is left after uninstalling"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "$uninstall_key is left after uninstalling"; fi
if wine reg query "$app_key" >/dev/null 2>&1; then fail "$app_key is left after uninstalling"; fi
if wine reg query "$type_key" >/dev/null 2>&1; then fail "$type_key is left after uninstalling: $(wine reg query "$type_key" /s)"; fi
ok "uninstalled: no folder, no Start menu entry, no uninstaller entry, no \"Open with\" entry left"
[ "$(wine reg query "$settings_key")" = "$settings_before" ] || fail "$settings_key changed"
ok "$settings_key untouched"
wine reg delete "$settings_key" /f >/dev/null
rmdir "$(dirname "$other")" 2>/dev/null || true
