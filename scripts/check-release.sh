#!/bin/sh
# Checks the release in a build folder, as a user would receive it: every
# file that SHA256SUMS lists is there and matches; the zip holds exactly the
# exe, the user guide and the licence; the installer (listed with 7z, which
# reads NSIS installers) holds the same files and its uninstaller; the exe in
# both is the build's own, which check-exe.sh passes (no debug sections, at
# most 1 MiB, system DLLs only), and its debug information lies beside it.
#   check-release.sh OBJDUMP BUILD_DIR win32|win64
set -eu
objdump=$1; build=$(cd "$2" && pwd); arch=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "release in $build: $*"; exit 1; }

cd "$build"
[ -s SHA256SUMS ] || fail "no SHA256SUMS"
sha256sum --check --strict SHA256SUMS || fail "SHA256SUMS does not match"
zip=$(sed -n 's/^[0-9a-f]\{64\}  \(.*\.zip\)$/\1/p' SHA256SUMS)
setup=$(sed -n 's/^[0-9a-f]\{64\}  \(.*-setup\.exe\)$/\1/p' SHA256SUMS)
[ -n "$zip" ] && [ -n "$setup" ] || fail "SHA256SUMS lists no zip or no installer"
[ "$(wc -l < SHA256SUMS)" -eq 2 ] || fail "SHA256SUMS lists other files than the zip and the installer"

exe=window/palvero.exe
sh "$here/check-exe.sh" "$objdump" "$exe" "$arch" >/dev/null || {
  sh "$here/check-exe.sh" "$objdump" "$exe" "$arch"; fail "$exe fails its check"; }
[ -s "$exe.debug" ] || fail "no $exe.debug beside the exe"
"$objdump" -h "$exe.debug" | grep -q ' \.debug_info ' || fail "$exe.debug holds no debug information"
"$objdump" -s -j .gnu_debuglink "$exe" | grep -q 'palvero.exe.debu' || fail "$exe does not name palvero.exe.debug"

# Names in an archive, as 7z lists them (the first Path is the archive itself).
names() { 7z l -slt "$1" | sed -n 's/^Path = //p' | tail -n +2 | sort | tr '\n' ' '; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

listed=$(names "$zip")
[ "$listed" = "LICENSE USER-GUIDE.txt palvero.exe " ] || fail "$zip holds: $listed"
7z e -o"$tmp/zip" "$zip" palvero.exe >/dev/null
cmp -s "$tmp/zip/palvero.exe" "$exe" || fail "the exe in $zip is not $exe"

listed=$(names "$setup" | sed 's/\$PLUGINSDIR[^ ]* //g')
[ "$listed" = "LICENSE USER-GUIDE.txt Uninstall.exe palvero.exe " ] || fail "$setup holds: $listed"
7z e -o"$tmp/setup" "$setup" palvero.exe >/dev/null
cmp -s "$tmp/setup/palvero.exe" "$exe" || fail "the exe in $setup is not $exe"
case $arch in
  win32) "$objdump" -p "$setup" | grep -q "file format pei-i386" || fail "$setup is not a 32-bit installer" ;;
  win64) "$objdump" -p "$setup" | grep -q "file format pei-x86-64" || fail "$setup is not a 64-bit installer" ;;
esac

echo "$zip: $(wc -c < "$zip") bytes; $setup: $(wc -c < "$setup") bytes; palvero.exe: $(wc -c < "$exe") bytes, no debug sections, in both"
