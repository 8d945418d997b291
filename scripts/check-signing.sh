#!/bin/sh
# Proves scripts/sign-release.sh on the release of a build folder, with a
# throwaway CA and code-signing certificate made here (openssl):
# - without a certificate it signs nothing and says so;
# - with one, both exes and the installer carry Authenticode signatures and
#   SHA256SUMS a detached signature, which verify (osslsigncode verify,
#   openssl cms -verify) against the CA, and no longer do once a byte changed;
# - the signed zip and installer hold the signed exes, the unsigned release is
#   unchanged, and, where Wine runs this build, the signed installer installs
#   it and uninstalls.
#   check-signing.sh BUILD_DIR win32|win64
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd); arch=$2
. "$here/verdicts.sh"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

[ -s "$build/SHA256SUMS" ] || fail "no release in $build"
setup=$(sed -n 's/^[0-9a-f]\{64\}  \(.*-setup\.exe\)$/\1/p' "$build/SHA256SUMS")
zip=$(sed -n 's/^[0-9a-f]\{64\}  \(.*\.zip\)$/\1/p' "$build/SHA256SUMS")
unsigned() { (cd "$build" && sha256sum palvero.exe palvero-keys.exe SHA256SUMS "$zip" "$setup"); }
before=$(unsigned)

# Nothing given, nothing signed.
rm -rf "$build/signed"
said=$(env -u PALVERO_SIGN_CERT -u PALVERO_SIGN_KEY sh "$here/sign-release.sh" "$build") ||
  fail "sign-release.sh without a certificate returned $?"
echo "$said" | grep -q "nothing signed" || fail "sign-release.sh without a certificate said: $said"
[ ! -e "$build/signed" ] || fail "sign-release.sh without a certificate made $build/signed"
ok "without a certificate: $said"

# A throwaway CA and a code-signing certificate it issued.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=PALVERO throwaway test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$tmp/ca.key" -out "$tmp/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=PALVERO developers (test)" \
  -keyout "$tmp/sign.key" -out "$tmp/sign.csr" 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" > "$tmp/ext"
openssl x509 -req -in "$tmp/sign.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial \
  -days 1 -extfile "$tmp/ext" -out "$tmp/sign.pem" 2>/dev/null
# An unrelated CA, which must not vouch for our signatures.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Someone else's CA" \
  -addext "basicConstraints=critical,CA:TRUE" -keyout "$tmp/other.key" -out "$tmp/other.pem" 2>/dev/null

PALVERO_SIGN_CERT="$tmp/sign.pem" PALVERO_SIGN_KEY="$tmp/sign.key" PALVERO_SIGN_CA="$tmp/ca.pem" \
  sh "$here/sign-release.sh" "$build" || fail "sign-release.sh returned $?"
signed="$build/signed"
for file in palvero.exe palvero-keys.exe "$zip" "$setup" SHA256SUMS SHA256SUMS.p7s; do
  [ -s "$signed/$file" ] || fail "no $signed/$file"
done

# The checks a user makes, made here on their own.
for file in palvero.exe palvero-keys.exe "$setup"; do
  osslsigncode verify -CAfile "$tmp/ca.pem" -in "$signed/$file" > "$tmp/verify" 2>&1 ||
    { cat "$tmp/verify"; fail "$file: the signature does not verify"; }
  grep -q "PALVERO developers (test)" "$tmp/verify" || fail "$file is not signed by the test certificate"
  if osslsigncode verify -CAfile "$tmp/other.pem" -in "$signed/$file" >/dev/null 2>&1; then
    fail "$file verifies against an unrelated CA"
  fi
done
(cd "$signed" && sha256sum --check --strict SHA256SUMS) || fail "signed/SHA256SUMS does not match"
openssl cms -verify -binary -inform DER -in "$signed/SHA256SUMS.p7s" -content "$signed/SHA256SUMS" \
  -CAfile "$tmp/ca.pem" -purpose any -out /dev/null 2>"$tmp/cms" || { cat "$tmp/cms"; fail "SHA256SUMS.p7s does not verify"; }
ok "signatures verify: palvero.exe, palvero-keys.exe, $setup (osslsigncode), SHA256SUMS (openssl cms)"

# One byte changed, and the signatures say so.
cp "$signed/$setup" "$tmp/tampered.exe"
size=$(wc -c < "$tmp/tampered.exe")
printf 'X' | dd of="$tmp/tampered.exe" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
if osslsigncode verify -CAfile "$tmp/ca.pem" -in "$tmp/tampered.exe" >/dev/null 2>&1; then
  fail "an installer with a changed byte still verifies"
fi
{ cat "$signed/SHA256SUMS"; echo "0000000000000000000000000000000000000000000000000000000000000000  another.exe"; } > "$tmp/SHA256SUMS"
if openssl cms -verify -binary -inform DER -in "$signed/SHA256SUMS.p7s" -content "$tmp/SHA256SUMS" \
     -CAfile "$tmp/ca.pem" -purpose any -out /dev/null 2>/dev/null; then
  fail "a changed SHA256SUMS still verifies"
fi
ok "a changed installer and a changed SHA256SUMS no longer verify"

# The packages hold the signed exes; the unsigned release is as it was.
7z e -o"$tmp/zip" "$signed/$zip" palvero.exe palvero-keys.exe >/dev/null
7z e -o"$tmp/setup" "$signed/$setup" palvero.exe palvero-keys.exe >/dev/null
for program in palvero.exe palvero-keys.exe; do
  cmp -s "$tmp/zip/$program" "$signed/$program" || fail "$program in signed/$zip is not the signed one"
  cmp -s "$tmp/setup/$program" "$signed/$program" || fail "$program in signed/$setup is not the signed one"
  if osslsigncode verify -CAfile "$tmp/ca.pem" -in "$build/$program" >/dev/null 2>&1; then
    fail "the unsigned $program carries a signature"
  fi
done
[ "$(unsigned)" = "$before" ] || fail "signing changed the unsigned release"
ok "signed packages hold the signed exes; the unsigned release is unchanged"

# The signed installer still runs (its own integrity check passes) and installs the signed exe.
if [ -z "${WINEPREFIX:-}" ] || { [ "$arch" = win32 ] && [ "$(sh "$here/wine-arch.sh")" != win32 ]; }; then
  echo "skipped: running the signed installer (no Wine session, or this Wine cannot run $arch)"
  exit 0
fi
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine() { sh "$here/wine.sh" "$WINEPREFIX" "$arch" "$@"; }
target_win="$(wine cmd /c echo "%LOCALAPPDATA%" | tr -d '\r')\\PALVERO signed"
target=$(wine winepath -u "$target_win" | tr -d '\r')
rm -rf "$target"
# NSIS takes /D= unquoted only, which cmd passes as it is.
wine cmd /c "$(wine winepath -w "$signed/$setup" | tr -d '\r') /S /D=$target_win" || fail "the signed installer returned $?"
for program in palvero.exe palvero-keys.exe; do
  cmp -s "$target/$program" "$signed/$program" || fail "the signed installer did not install the signed $program"
done
wine "$target/Uninstall.exe" /S "_?=$target_win" || fail "the uninstaller of the signed install returned $?"
rm -rf "$target"
wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v "PALVERO uninstall" /f >/dev/null 2>&1 || true
ok "the signed installer installs the signed exes, and uninstalls"
