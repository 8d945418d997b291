#!/bin/sh
# Runs a Windows program under Wine in a throwaway prefix: quiet, no Mono or
# Gecko look-up, never the user's own ~/.wine (scripts/wine-env.sh).
#   wine.sh [--test] PREFIX win32|win64 PROGRAM.exe [ARGS...]
# --test, for the test programs CTest starts: Wine's own errors reach the
# test's output (its error channel on, its fixmes off, unless WINEDEBUG is
# set), and when the program ends with a status other than 0 a last line on
# stderr says which, or which signal ended Wine's loader. A test whose program
# never reached its main then says why in its log.
report=""
if [ "${1:-}" = --test ]; then
  report=yes; shift
  WINEDEBUG="${WINEDEBUG:-err+all,fixme-all}"
fi
prefix=$1; arch=$2; shift 2
. "$(dirname "$0")/wine-env.sh"
wine_env "$prefix" "$arch"
# A display left by the test session (Xvfb) when the caller has none.
if [ -z "${DISPLAY:-}" ] && [ -f "$prefix.display" ]; then
  DISPLAY=$(cat "$prefix.display"); export DISPLAY
fi
# Debian's Wine has no preloader to reserve the addresses Windows programs
# need before the system's loader places anything, so Wine takes what address
# space randomisation leaves it. A start that dies at random, before the
# program's main and without a word, is what a collision there looks like.
# The loader runs with the same layout every time instead.
loader() { setarch "$(uname -m)" -R "$WINELOADER" "$@"; }
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  status=0
  loader wineboot -i </dev/null >/dev/null 2>&1 || status=$?
  [ -z "$report" ] || [ $status = 0 ] ||
    echo "wine.sh: making the prefix $prefix: wineboot -i ended with exit status $status" >&2
  wine_fonts
  "$WINESERVER" -w
fi
[ -n "$report" ] || exec setarch "$(uname -m)" -R "$WINELOADER" "$@"

status=0
loader "$@" || status=$?
# The shell's status is the low byte of the program's exit code, or 128 plus
# the number of the signal that ended the loader: above 128 both are named.
if [ $status -gt 128 ] && signal=$(kill -l $((status - 128)) 2>/dev/null); then
  echo "wine.sh: $1 ended with exit status $status (128 + $((status - 128)):" \
       "SIG$signal, if a signal ended Wine's loader)" >&2
elif [ $status != 0 ]; then
  echo "wine.sh: $1 ended with exit status $status" >&2
fi
exit $status
