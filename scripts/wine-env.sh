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
  elif [ -n "${PALVERO_WINE_EMULATION:-}" ]; then
    # The 32-bit CPU emulated (scripts/emulate-i386.sh): the 64-bit wineserver,
    # which serves 32-bit programs too, runs natively and answers every
    # request at native speed.
    WINELOADER=/usr/lib/wine/wine; WINESERVER=/usr/lib/wine/wineserver64
  else
    WINELOADER=/usr/lib/wine/wine; WINESERVER=/usr/lib/wine/wineserver32
  fi
  [ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
  export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES WINELOADER WINESERVER
}

# Windows draws PALVERO's texts in Tahoma (its 8-point dialog face, "MS Shell
# Dlg 2"). Debian's Wine 8 finds no Tahoma (it does not load the copies that
# fonts-wine installs; seen with the 64-bit loader), and its fallbacks are
# wider (DejaVu Sans: the selectors then cover the key labels) or drawn
# without smoothing at 8 points, oddly spaced, with a 17-pixel cell for 18
# (Liberation Sans, fonts-liberation2). DejaVu Sans Condensed
# (fonts-dejavu-extra) is Tahoma's nearest relative in Debian: Tahoma's widths
# within a pixel a letter, a true bold, smoothed. Wine applies a replacement
# only for a face it lacks, so a real Tahoma, where there is one, comes first.
#   wine_fonts   (after wine_env, with the prefix made)
wine_fonts() {
  "$WINELOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ \
                /d 'DejaVu Sans Condensed' /f </dev/null >/dev/null 2>&1 || true
}
