#!/bin/sh
# Runs a command inside a Wine session for a build folder: a ready prefix, one
# wineserver kept alive for the whole run, and a display (Xvfb with openbox)
# when the caller has none.
#   session.sh BUILD_DIR win32|win64 COMMAND [ARGS...]
# A 32-bit session on a machine whose kernel runs no 32-bit code runs whole,
# Xvfb and wineserver too, inside scripts/emulate-i386.sh, and says so.
set -eu
build=$(cd "$1" && pwd); arch=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [ "$arch" = win32 ] && [ -z "${PALVERO_WINE_EMULATION:-}" ] &&
   ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  exec sh "$here/emulate-i386.sh" sh "$here/session.sh" "$build" "$arch" "$@"
fi
if [ "$arch" = win32 ]; then
  echo "32-bit Wine: $([ -n "${PALVERO_WINE_EMULATION:-}" ] &&
       echo "emulated ($PALVERO_WINE_EMULATION; this machine's kernel runs no 32-bit code)" ||
       echo native)"
fi
prefix="$build/wineprefix"
# The session's prefix and wineserver, for the command too; Wine's debug
# channels only as the caller set them (scripts/wine.sh --test turns its
# errors on for the test programs).
caller_debug=${WINEDEBUG+set}
. "$here/wine-env.sh"
wine_env "$prefix" "$arch"
server=$WINESERVER

. "$here/display.sh"
cleanup() {
  "$server" -k 2>/dev/null || true
  stop_display
  rm -f "$prefix.display"
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
  start_display || exit 1
  echo "No display: running on Xvfb $DISPLAY"
fi
mkdir -p "$prefix"
echo "$DISPLAY" > "$prefix.display"

# Create the prefix if needed, then keep one wineserver for the whole run,
# detached from our output (its helpers would otherwise hold ctest's pipes).
# Wine's errors and the exit status of a start that fails are shown, and the
# session ends there.
not_started() {  # Wine's errors in the log, and why
  echo "session.sh: Wine could not start in $prefix:" >&2
  sed 's/^/  /' "$log" >&2
  exit 1
}
log="$build/wine-start.log"
WINEDEBUG=err+all,fixme-all sh "$here/wine.sh" --test "$prefix" "$arch" cmd /c exit \
  </dev/null >/dev/null 2>"$log" || not_started
"$server" -w || true
("$server" -p && WINEDEBUG=err+all,fixme-all sh "$here/wine.sh" --test "$prefix" "$arch" cmd /c exit) \
  </dev/null >/dev/null 2>"$log" || not_started
# A prefix made before the font replacement gets it too.
wine_fonts
[ -n "$caller_debug" ] || unset WINEDEBUG

"$@"
