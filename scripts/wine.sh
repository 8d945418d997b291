#!/bin/sh
# Runs a Windows program under Wine in a throwaway prefix: quiet, no Mono or
# Gecko look-up, never the user's own ~/.wine (scripts/wine-env.sh).
#   wine.sh PREFIX win32|win64 PROGRAM.exe [ARGS...]
prefix=$1; arch=$2; shift 2
. "$(dirname "$0")/wine-env.sh"
wine_env "$prefix" "$arch"
# A display left by the test session (Xvfb) when the caller has none.
if [ -z "${DISPLAY:-}" ] && [ -f "$prefix.display" ]; then
  DISPLAY=$(cat "$prefix.display"); export DISPLAY
fi
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$WINELOADER" wineboot -i </dev/null >/dev/null 2>&1
  wine_fonts
  "$WINESERVER" -w
fi
exec "$WINELOADER" "$@"
