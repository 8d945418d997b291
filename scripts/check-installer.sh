#!/bin/sh
# The installer's round trip under Wine, as a user without administrator
# rights meets it, in the Wine prefix $WINEPREFIX (the build's throwaway one):
# a silent install, the program in the user's programs folder and starting
# (its window appears), its Start menu entry, its uninstaller registered where
# Windows lists installed apps; then a silent uninstall, after which nothing of
# the installation is left, while the user's stored model and language
# (HKCU\<product>) are exactly as they were before.
#   check-installer.sh SETUP.exe win32|win64 PRODUCT "WINDOW TITLE"
# Needs a display (run it inside scripts/session.sh). Exits 77 (skipped) when
# this machine's Wine cannot run the installer (a 32-bit one on a machine that
# runs no 32-bit code).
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
fail() { echo "FAILED: $*"; exit 1; }
ok() { echo "ok: $*"; }
# A folder of the Windows user's profile, as a Unix path.
folder() { wine winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')" | tr -d '\r'; }

dir="$(folder LOCALAPPDATA)/Programs/$product"
shortcut="$(folder APPDATA)/Microsoft/Windows/Start Menu/Programs/$product.lnk"
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
settings_key="HKCU\\$product"
# A clean start: nothing left of a run that failed half-way.
rm -rf "$dir" "$shortcut"
wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true

# The user's own settings, which the installer must leave alone.
wine reg add "$settings_key" /v Model /t REG_SZ /d menuitem13 /f >/dev/null
wine reg add "$settings_key" /v Lang /t REG_SZ /d PL /f >/dev/null
settings_before=$(wine reg query "$settings_key")

wine "$setup" /S || fail "the silent install returned $?"
for file in palvero.exe USER-GUIDE.txt LICENSE Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "no $dir/$file after installing"
done
ok "installed into $dir"
[ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
ok "Start menu entry $shortcut"
registered=$(wine reg query "$uninstall_key") || fail "no uninstaller registered under $uninstall_key"
for value in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString InstallLocation; do
  echo "$registered" | grep -q "$value" || fail "$uninstall_key has no $value"
done
echo "$registered" | grep -q "DisplayName.*$title" || fail "$uninstall_key is not named $title"
ok "uninstaller registered under $uninstall_key"

# The installed program starts: its window appears on the display. (wine.sh
# ends in exec, so the process started here is the program itself.)
window_shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; }
sh "$here/wine.sh" "$prefix" "$arch" "$dir/palvero.exe" </dev/null >/dev/null 2>&1 &
program=$!
shown=no
i=0
while [ $i -lt 60 ]; do
  if window_shown; then shown=yes; break; fi
  sleep 0.5; i=$((i + 1))
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ $shown = yes ] || fail "the installed program showed no window \"$title\" within 30 s"
i=0
while window_shown && [ $i -lt 20 ]; do sleep 0.5; i=$((i + 1)); done
ok "the installed program starts (window \"$title\")"

# The uninstaller copies itself away and returns at once: wait for it.
wine "$dir/Uninstall.exe" /S || fail "the silent uninstall returned $?"
i=0
while [ -e "$dir" ] && [ $i -lt 60 ]; do sleep 0.5; i=$((i + 1)); done
[ ! -e "$dir" ] || fail "$dir is left after uninstalling: $(ls -A "$dir")"
[ ! -e "$shortcut" ] || fail "the Start menu entry is left after uninstalling"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "$uninstall_key is left after uninstalling"; fi
ok "uninstalled: no folder, no Start menu entry, no uninstaller entry left"
[ "$(wine reg query "$settings_key")" = "$settings_before" ] || fail "$settings_key changed"
ok "$settings_key untouched"
wine reg delete "$settings_key" /f >/dev/null
