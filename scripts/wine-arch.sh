#!/bin/sh
# Which Windows build this machine's Wine runs, and how.
#   wine-arch.sh        win32 when 32-bit Windows programs run here, else win64
#   wine-arch.sh --how  how the 32-bit Wine runs here: native; emulated (inside
#                       scripts/emulate-i386.sh, or this machine can run it
#                       there); none
# Some virtual machines run no 32-bit x86 code at all (the kernel refuses
# 32-bit executables), and then the 32-bit Wine starts only with its CPU
# emulated (scripts/emulate-i386.sh).
here=$(cd "$(dirname "$0")" && pwd)
runs() { /usr/lib/wine/wine --version >/dev/null 2>&1; }
if [ "${1:-}" != --how ]; then
  if runs; then echo win32; else echo win64; fi
elif runs; then
  if [ -n "${PALVERO_WINE_EMULATION:-}" ]; then echo emulated; else echo native; fi
elif sh "$here/emulate-i386.sh" /usr/lib/wine/wine --version >/dev/null 2>&1; then
  echo emulated
else
  echo none
fi
