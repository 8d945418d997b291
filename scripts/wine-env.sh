# Sourced by every script that runs Wine (wine.sh, session.sh, bench.sh): one
# choice of loader and wineserver for a prefix, and a quiet, isolated
# environment.
#   . scripts/wine-env.sh; wine_env PREFIX win32|win64
# exports WINEPREFIX and WINEARCH; WINEDEBUG (default -all: quiet) and
# WINEDLLOVERRIDES (default: no Mono or Gecko look-up) unless the caller set
# them; WINELOADER, the loader that runs programs, and WINESERVER, the server
# of the prefix. Debian's wine and wineboot scripts would pick the 32-bit
# loader whenever wine32 is installed, so the 64-bit prefix names its own.
wine_env() {
  WINEPREFIX=$1; WINEARCH=$2
  WINEDEBUG="${WINEDEBUG:--all}"
  WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
  if [ "$WINEARCH" = win64 ]; then
    WINELOADER=/usr/lib/wine/wine64; WINESERVER=/usr/lib/wine/wineserver64
  else
    WINELOADER=/usr/lib/wine/wine; WINESERVER=/usr/lib/wine/wineserver32
  fi
  [ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
  export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES WINELOADER WINESERVER
}
