#!/bin/sh
# Checks the release in a build folder, as a user would receive it: every
# file that SHA256SUMS lists is there and matches; the zip holds exactly the
# exe, the console program palvero-keys.exe, the user guide, the changes, the
# licence and the third-party notices;
# the installer (listed with 7z, which reads NSIS installers) holds the same
# files and its uninstaller; the text files in both are the sources' with CRLF
# line ends; each exe in both is the build's own, which check-exe.sh passes (no
# debug sections, at most 1 MiB, system DLLs only), its debug information
# lies beside it and covers our own sources, and its version information names
# the installer's publisher. The 32-bit palvero.exe, the release that ships,
# is at most 560,000 bytes. Prints the exact sizes, and each section's of both exes.
#   check-release.sh OBJDUMP BUILD_DIR win32|win64
set -eu
objdump=$1; build=$(cd "$2" && pwd); arch=$3
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
. "$here/verdicts.sh"
export LC_ALL=C
texts="CHANGES.txt LICENSE THIRD-PARTY-NOTICES.txt USER-GUIDE.txt"
# The most the program may take: the 64-bit build, which only the tests use,
# keeps check-exe.sh's own limit.
case $arch in
  win32) exe_limit=560000 ;;
  *) exe_limit=1048576 ;;
esac

echo "The release in $build:"
cd "$build"
[ -s SHA256SUMS ] || fail "no SHA256SUMS"
sha256sum --check --strict SHA256SUMS || fail "SHA256SUMS does not match"
zip=$(sed -n 's/^[0-9a-f]\{64\}  \(.*\.zip\)$/\1/p' SHA256SUMS)
setup=$(sed -n 's/^[0-9a-f]\{64\}  \(.*-setup\.exe\)$/\1/p' SHA256SUMS)
[ -n "$zip" ] && [ -n "$setup" ] || fail "SHA256SUMS lists no zip or no installer"
[ "$(wc -l < SHA256SUMS)" -eq 2 ] || fail "SHA256SUMS lists other files than the zip and the installer"

exe=palvero.exe
echo "$exe:"
sh "$here/check-exe.sh" "$objdump" "$exe" "$arch" gui "$exe_limit" || fail "$exe fails its check"
[ -s "$exe.debug" ] || fail "no $exe.debug beside the exe"
"$objdump" -h "$exe.debug" | grep -q ' \.debug_info ' || fail "$exe.debug holds no debug information"
# Our own code among its compile units, not only the C runtime's: the program's
# start and window, and at least one source of every folder the exe is made of.
units=$("$objdump" --dwarf=info --dwarf-depth=1 "$exe.debug" | sed -n 's/.*DW_AT_name *: *\(([^)]*): *\)\{0,1\}//p')
for unit in win32/palvero.cpp win32/Unit1.cpp; do
  echo "$units" | grep -qx "$unit" || fail "$exe.debug has no debug information for $unit"
done
for folder in base keys preferences core toolkit; do
  echo "$units" | grep -q "^$folder/.*\.cpp$" || fail "$exe.debug has no debug information for the sources in $folder/"
done
"$objdump" -s -j .gnu_debuglink "$exe" | grep -q 'palvero.exe.debu' || fail "$exe does not name palvero.exe.debug"
keys=palvero-keys.exe
echo "$keys:"
sh "$here/check-exe.sh" "$objdump" "$keys" "$arch" console || fail "$keys fails its check"
"$objdump" -h "$keys.debug" | grep -q ' \.debug_info ' || fail "$keys.debug holds no debug information"
"$objdump" -s -j .gnu_debuglink "$keys" | grep -q 'palvero-keys.exe' || fail "$keys does not name palvero-keys.exe.debug"

# Names in an archive, as 7z lists them (the first Path is the archive itself).
names() { 7z l -slt "$1" | sed -n 's/^Path = //p' | tail -n +2 | sort | tr '\n' ' '; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# The text files as shipped: each line ends in CR LF (the source's text).
source_of() { case $1 in USER-GUIDE.txt) echo "$src/docs/$1" ;; *) echo "$src/$1" ;; esac; }
check_texts() {
  for text in $texts; do
    sed 's/$/\r/' "$(source_of "$text")" | cmp -s - "$1/$text" ||
      fail "$text in $2 is not $(source_of "$text") with CRLF line ends"
  done
}

listed=$(names "$zip")
[ "$listed" = "$texts palvero-keys.exe palvero.exe " ] || fail "$zip holds: $listed"
7z e -o"$tmp/zip" "$zip" >/dev/null
cmp -s "$tmp/zip/palvero.exe" "$exe" || fail "the exe in $zip is not $exe"
cmp -s "$tmp/zip/palvero-keys.exe" "$keys" || fail "palvero-keys.exe in $zip is not $keys"
check_texts "$tmp/zip" "$zip"

listed=$(names "$setup" | sed 's/\$PLUGINSDIR[^ ]* //g')
[ "$listed" = "$texts Uninstall.exe palvero-keys.exe palvero.exe " ] || fail "$setup holds: $listed"
7z e -o"$tmp/setup" "$setup" >/dev/null
cmp -s "$tmp/setup/palvero.exe" "$exe" || fail "the exe in $setup is not $exe"
cmp -s "$tmp/setup/palvero-keys.exe" "$keys" || fail "palvero-keys.exe in $setup is not $keys"
check_texts "$tmp/setup" "$setup"

# One publisher: the exe's version information and the installer's.
company() { strings -a -el "$1" | grep -A1 -x CompanyName | sed -n 2p; }
[ -n "$(company "$exe")" ] || fail "$exe names no company in its version information"
[ "$(company "$exe")" = "$(company "$setup")" ] ||
  fail "the exe names \"$(company "$exe")\" as its company, the installer \"$(company "$setup")\""
case $arch in
  win32) "$objdump" -p "$setup" | grep -q "file format pei-i386" || fail "$setup is not a 32-bit installer" ;;
  win64) "$objdump" -p "$setup" | grep -q "file format pei-x86-64" || fail "$setup is not a 64-bit installer" ;;
esac

echo "$zip: $(wc -c < "$zip") bytes; $setup: $(wc -c < "$setup") bytes; palvero.exe: $(wc -c < "$exe") bytes, palvero-keys.exe: $(wc -c < "$keys") bytes, no debug sections, in both; palvero.exe.debug: $(wc -c < "$exe.debug") bytes"
