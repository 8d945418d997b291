#!/bin/sh
# Checks the built program: a GUI exe (or, asked, a console one) for the
# expected machine that imports only DLLs that come with Windows, with no
# debug sections (they are kept beside it, in PROGRAM.exe.debug), and at most 1 MiB.
#   check-exe.sh OBJDUMP PROGRAM.exe win32|win64 [console]
set -eu
objdump=$1; exe=$2; arch=$3; kind=${4:-gui}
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
size=$(wc -c < "$exe")
[ "$size" -le 1048576 ] || { echo "$size bytes: more than 1 MiB"; exit 1; }
echo "$size bytes, no debug sections"
# Exactly the system DLLs the program imports today (the open dialog's comdlg32
# and ole32 are loaded on first use, not imported; shell32 reads the command
# line's files and the files dropped on the window): a new import is a choice
# to make here, not one that slips in.
system="ADVAPI32.dll COMCTL32.dll GDI32.dll KERNEL32.dll msvcrt.dll SHELL32.dll USER32.dll"
status=0
for dll in $(echo "$headers" | sed -n 's/.*DLL Name: //p'); do
  found=no
  for ok in $system; do
    [ "$(echo "$dll" | tr a-z A-Z)" = "$(echo "$ok" | tr a-z A-Z)" ] && found=yes
  done
  if [ $found = yes ]; then echo "imports $dll"; else echo "imports $dll: not a system DLL"; status=1; fi
done
exit $status
