#!/bin/sh
# palvero-keys.exe speaks the language of the locale Wine starts it in (the
# user's language for programs, as Windows tells it): Polish for pl_PL.UTF-8,
# English for any other, in the UTF-8 that reaches a pipe.
#   keys_language.sh WINE_SH PREFIX win32|win64 PALVERO-KEYS.EXE
set -eu
wine=$1; prefix=$2; arch=$3; program=$4
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../scripts/verdicts.sh"
locale -a 2>/dev/null | grep -qix 'pl_PL.utf-\{0,1\}8' ||
  fail "the locale pl_PL.UTF-8 is not installed (scripts/setup.sh generates it)"
python3 -c '
import sys
data = bytearray((i * 7) & 0xFF for i in range(700))
data[607:611] = bytes([0xDC, 0x17, 0xDC, 0xDC])
open(sys.argv[1], "wb").write(data)' "$work/SYSFTM300D.dat"
file="Z:$(echo "$work/SYSFTM300D.dat" | tr / '\\')"
run() {  # LOCALE ARGS...: stderr into $work/err, the exit code into $status
  locale=$1; shift
  status=0
  env LANG="$locale" LC_ALL="$locale" \
    WINEDEBUG=-all sh "$wine" "$prefix" "$arch" "$program" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
}
expect() {  # STATUS TEXT: the exit code and stderr's first line
  [ "$status" = "$1" ] || fail "exit code $status, not $1 ($locale): $(cat "$work/err")"
  [ "$(head -n 1 "$work/err")" = "$2" ] || fail "$locale: \"$(head -n 1 "$work/err")\", not \"$2\""
}
run pl_PL.UTF-8 frob
expect 2 'palvero-keys: nieznane polecenie „frob”'
grep -qx 'Użycie: palvero-keys .*' "$work/err" || fail "no Polish usage line: $(cat "$work/err")"
run C.UTF-8 frob
expect 2 'palvero-keys: unknown command "frob"'
run pl_PL.UTF-8 set "$file" P3=ŻÓŁW
expect 1 'palvero-keys: „ŻÓŁW” to nie funkcja modelu FTM 300 (listę podaje palvero-keys list --model ftm300); nic nie zapisano'
echo "Polish and English by the locale, in UTF-8 through the pipe."
