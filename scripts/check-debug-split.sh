#!/bin/sh
# A Linux program as built: no debug sections in it, its debug information
# beside it in PROGRAM.debug, which it names (.gnu_debuglink) and which covers
# our own sources (the UNITs), not only the libraries'.
#   check-debug-split.sh PROGRAM UNIT...
set -eu
program=$1; shift
debug=$program.debug
. "$(dirname "$0")/verdicts.sh"
export LC_ALL=C
if objdump -h "$program" | grep -q ' \.debug_'; then fail "$program carries debug sections"; fi
objdump -s -j .gnu_debuglink "$program" | grep -qF "$(basename "$debug" | cut -c1-16)" || fail "$program does not name $(basename "$debug")"
[ -s "$debug" ] || fail "no $debug beside the program"
objdump -h "$debug" | grep -q ' \.debug_info ' || fail "$debug holds no debug information"
units=$(objdump --dwarf=info --dwarf-depth=1 "$debug" | sed -n 's/.*DW_AT_name *: *\(([^)]*): *\)\{0,1\}//p')
for unit in "$@"; do
  echo "$units" | grep -qx "$unit" || fail "$debug has no debug information for $unit"
done
echo "$program: no debug sections; $debug: $(wc -c < "$debug") bytes, our sources among its units"
