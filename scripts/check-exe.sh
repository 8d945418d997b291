#!/bin/sh
# Checks the built program: a GUI exe (or, asked, a console one) for the
# expected machine that imports only DLLs that come with Windows, with no
# debug sections (they are kept beside it, in PROGRAM.exe.debug), and at most
# MAX_BYTES (1 MiB unless given). Prints the size of each of its sections.
#   check-exe.sh OBJDUMP PROGRAM.exe win32|win64 [gui|console] [MAX_BYTES]
set -eu
objdump=$1; exe=$2; arch=$3; kind=${4:-gui}; limit=${5:-1048576}
headers=$("$objdump" -p "$exe")
case $arch in
  win32) echo "$headers" | grep -q "file format pei-i386" || { echo "not a 32-bit PE (PE32, Intel 80386)"; exit 1; } ;;
  win64) echo "$headers" | grep -q "file format pei-x86-64" || { echo "not a 64-bit PE"; exit 1; } ;;
esac
if [ "$kind" = console ]; then
  echo "$headers" | grep -q "Subsystem.*(Windows CUI)" || { echo "not a Windows console program"; exit 1; }
else
  echo "$headers" | grep -q "Subsystem.*(Windows GUI)" || { echo "not a Windows GUI program"; exit 1; }
fi
debug=$("$objdump" -h "$exe" | awk '$2 ~ /^\.debug/ { print $2 }' | tr '\n' ' ')
[ -z "$debug" ] || { echo "carries debug sections: $debug"; exit 1; }
# Each section as the file holds it (.bss takes none of the file's bytes), and
# what the headers and the alignment between sections take.
size=$(wc -c < "$exe")
"$objdump" -h "$exe" | awk -v size="$size" '
  $1 ~ /^[0-9]+$/ && NF == 7 { name = $2; bytes = 0; for (i = 1; i <= length($3); i++) bytes = bytes * 16 + index("0123456789abcdef", substr($3, i, 1)) - 1; next }
  name != "" { if ($0 ~ /CONTENTS/) { printf "  %-16s %8d\n", name, bytes; total += bytes } else printf "  %-16s %8d (not in the file)\n", name, bytes; name = "" }
  END { printf "  %-16s %8d\n", "headers, padding", size - total }'
[ "$size" -le "$limit" ] || { echo "$exe: $size bytes: more than $limit"; exit 1; }
echo "$exe: $size bytes (at most $limit), no debug sections"
# Exactly the system DLLs the program imports today (the open dialog's comdlg32
# and ole32 are loaded on first use, not imported, and so is shell32, by a
# command line that names a file or the first file dropped on the window, so
# that a plain start does not wait for it): a new import is a choice to make
# here, not one that slips in.
system="ADVAPI32.dll COMCTL32.dll GDI32.dll KERNEL32.dll msvcrt.dll USER32.dll"
status=0
for dll in $(echo "$headers" | sed -n 's/.*DLL Name: //p'); do
  found=no
  for ok in $system; do
    [ "$(echo "$dll" | tr a-z A-Z)" = "$(echo "$ok" | tr a-z A-Z)" ] && found=yes
  done
  if [ $found = yes ]; then echo "imports $dll"; else echo "imports $dll: not a system DLL"; status=1; fi
done
exit $status
