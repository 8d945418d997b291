#!/bin/sh
# Runs a Windows program under Wine in a throwaway prefix: quiet, no Mono or
# Gecko look-up, never the user's own ~/.wine.
#   wine.sh PREFIX win32|win64 PROGRAM.exe [ARGS...]
prefix=$1; arch=$2; shift 2
export WINEPREFIX="$prefix" WINEARCH="$arch"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ "$arch" = win64 ]; then
  loader=/usr/lib/wine/wine64
  export WINELOADER=$loader WINESERVER=/usr/lib/wine/wineserver64
else
  loader=/usr/lib/wine/wine
  export WINESERVER=/usr/lib/wine/wineserver32
  [ -x /usr/lib/wine/wineserver32 ] || export WINESERVER=/usr/lib/wine/wineserver
fi
# A display left by the test session (Xvfb) when the caller has none.
if [ -z "${DISPLAY:-}" ] && [ -f "$prefix.display" ]; then
  DISPLAY=$(cat "$prefix.display"); export DISPLAY
fi
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$loader" wineboot -i </dev/null >/dev/null 2>&1
  "$WINESERVER" -w
fi
exec "$loader" "$@"
