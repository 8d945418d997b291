#!/bin/sh
# The release check holds the 32-bit palvero.exe to 560,000 bytes: on a copy
# of the build's release whose exe is padded at its end, as a grown program
# would be, it fails at 560,001 bytes for the size, printing each section's,
# and at exactly 560,000 bytes it passes the size and goes on (to find that
# the zip holds another exe).
#   size_limit.sh OBJDUMP BUILD_DIR
set -eu
objdump=$1; build=$(cd "$2" && pwd)
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
. "$scripts/verdicts.sh"
limit=560000
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

size=$(wc -c < "$build/palvero.exe")
[ "$size" -le $limit ] || fail "palvero.exe is $size bytes already, more than $limit: no copy can be padded to the limit"
release() {
  rm -rf "$tmp/release"; mkdir "$tmp/release"
  (cd "$build" && cp SHA256SUMS $(sed 's/^[0-9a-f]*  //' SHA256SUMS) \
      palvero.exe palvero.exe.debug palvero-keys.exe palvero-keys.exe.debug "$tmp/release/")
  truncate -s "$1" "$tmp/release/palvero.exe"
  status=0
  sh "$scripts/check-release.sh" "$objdump" "$tmp/release" win32 > "$tmp/said" 2>&1 || status=$?
}

release $((limit + 1))
[ $status = 1 ] || { cat "$tmp/said"; fail "an exe of $((limit + 1)) bytes: the check ended with $status, not 1"; }
grep -q "palvero.exe: $((limit + 1)) bytes: more than $limit" "$tmp/said" ||
  { cat "$tmp/said"; fail "an exe of $((limit + 1)) bytes: the check did not fail for its size"; }
for section in .text .rdata .eh_frame .rsrc .reloc; do
  grep -q "^  $section  *[0-9][0-9]*$" "$tmp/said" ||
    { cat "$tmp/said"; fail "an exe of $((limit + 1)) bytes: the check did not print the size of $section"; }
done
ok "an exe of $((limit + 1)) bytes fails the release check, which prints each section's size"

release $limit
grep -q "palvero.exe: $limit bytes (at most $limit)" "$tmp/said" ||
  { cat "$tmp/said"; fail "an exe of exactly $limit bytes did not pass the size check"; }
grep -q "FAILED: the exe in .* is not palvero.exe" "$tmp/said" ||
  { cat "$tmp/said"; fail "an exe of exactly $limit bytes: the check did not go on to compare the zip's exe"; }
ok "an exe of exactly $limit bytes passes the size check (the padded copy is then found to differ from the zip's)"
