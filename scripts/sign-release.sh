#!/bin/sh
# Signs the release of a build folder, into BUILD_DIR/signed/, leaving the
# unsigned release as it is (it stays reproducible, scripts/reproducible.sh):
#   palvero.exe, palvero-keys.exe  the exes, with Authenticode signatures
#   PALVERO-...zip               the zip, holding the signed exes
#   PALVERO-...-setup.exe        the installer, holding the signed exes, itself signed
#   SHA256SUMS                   the checksums of those two
#   SHA256SUMS.p7s               a detached CMS signature of SHA256SUMS (DER)
# Then it verifies what it signed against the certificates it is told to trust.
#   sign-release.sh BUILD_DIR
# The certificate and key come from the environment:
#   PALVERO_SIGN_CERT   the code-signing certificate (PEM); certificates of the
#                       chain up to the CA may follow it in the same file
#   PALVERO_SIGN_KEY    its private key (PEM)
#   PALVERO_SIGN_KEY_PASSWORD   the key's password, when it has one
#   PALVERO_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping server (the signatures
#                       then stay valid after the certificate expires)
#   PALVERO_SIGN_CA     the CA certificates to verify against (default: the
#                       system's, /etc/ssl/certs/ca-certificates.crt)
# Without a certificate and key it signs nothing, says so, and exits 0.
# Needs Debian's osslsigncode and openssl (scripts/setup.sh installs them).
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/verdicts.sh"

cert=${PALVERO_SIGN_CERT:-}; key=${PALVERO_SIGN_KEY:-}
if [ -z "$cert" ] && [ -z "$key" ]; then
  echo "sign-release.sh: no certificate and key given (PALVERO_SIGN_CERT, PALVERO_SIGN_KEY): nothing signed."
  exit 0
fi
[ -n "$cert" ] && [ -n "$key" ] || fail "PALVERO_SIGN_CERT and PALVERO_SIGN_KEY go together"
[ -r "$cert" ] || fail "cannot read the certificate $cert"
[ -r "$key" ] || fail "cannot read the key $key"
ca=${PALVERO_SIGN_CA:-/etc/ssl/certs/ca-certificates.crt}
[ -r "$ca" ] || fail "cannot read the CA certificates $ca"
command -v osslsigncode >/dev/null || fail "no osslsigncode (Debian's osslsigncode package)"
command -v openssl >/dev/null || fail "no openssl (Debian's openssl package)"

[ -s "$build/SHA256SUMS" ] || fail "$build has no release (build it first)"
zip=$(sed -n 's/^[0-9a-f]\{64\}  \(.*\.zip\)$/\1/p' "$build/SHA256SUMS")
setup=$(sed -n 's/^[0-9a-f]\{64\}  \(.*-setup\.exe\)$/\1/p' "$build/SHA256SUMS")
[ -n "$zip" ] && [ -n "$setup" ] || fail "$build/SHA256SUMS lists no zip or no installer"
(cd "$build" && sha256sum --check --strict --quiet SHA256SUMS) || fail "the release in $build does not match its SHA256SUMS"
product=$(sed -n 's/^CMAKE_PROJECT_NAME:STATIC=//p' "$build/CMakeCache.txt")
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
zip_program=$(sed -n 's/^PALVERO_ZIP:FILEPATH=//p' "$build/CMakeCache.txt")
cpack="$(dirname "$(command -v cmake)")/cpack"

out="$build/signed"
rm -rf "$out"; mkdir -p "$out"
# A failure leaves no half-signed release behind.
signed=no
work=$(mktemp -d); trap 'rm -rf "$work"; [ $signed = yes ] || rm -rf "$out"' EXIT

# The key's password goes through a file, not the command line.
pass=""
if [ -n "${PALVERO_SIGN_KEY_PASSWORD:-}" ]; then
  (umask 077; printf '%s' "$PALVERO_SIGN_KEY_PASSWORD" > "$work/password")
  pass="-readpass $work/password"
fi
timestamp=""
[ -z "${PALVERO_SIGN_TIMESTAMP_URL:-}" ] || timestamp="-ts $PALVERO_SIGN_TIMESTAMP_URL"

authenticode() {
  # shellcheck disable=SC2086
  osslsigncode sign -certs "$cert" -key "$key" $pass -h sha256 -n "$product" \
    $timestamp -in "$1" -out "$2" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "could not sign $1"; }
}

mkdir "$work/exes"
for program in palvero.exe palvero-keys.exe; do
  [ -s "$build/$program" ] || fail "$build has no $program (build it first)"
  authenticode "$build/$program" "$work/exes/$program"
  cp "$work/exes/$program" "$out/$program"
done
# The packages again, with the signed exes in place of the built ones: the same
# steps as the release target's (cmake/Package.cmake), into a folder of their own.
PALVERO_SHIPPED_EXES="$work/exes" cmake -DSOURCE_DIR="$source_dir" -DBINARY_DIR="$build" \
  -DCPACK="$cpack" -DZIP_PROGRAM="$zip_program" -DZIP="$zip" -DINSTALLER="$setup" \
  -DOUTPUT_DIR="$work/packed" -P "$source_dir/cmake/Package.cmake" || fail "packing the signed exe failed"
mv "$work/packed/$zip" "$out/$zip"
authenticode "$work/packed/$setup" "$out/$setup"
(cd "$out" && sha256sum "$zip" "$setup" > SHA256SUMS)
# The detached signature carries the signer's certificate and the chain
# after it in $cert, so that a user needs only the CA's.
awk '/-----BEGIN CERTIFICATE-----/ { n++ } n > 1' "$cert" > "$work/chain.pem"
chain=""
[ ! -s "$work/chain.pem" ] || chain="-certfile $work/chain.pem"
keypass=""
[ -z "${PALVERO_SIGN_KEY_PASSWORD:-}" ] || keypass="-passin file:$work/password"
# shellcheck disable=SC2086
openssl cms -sign -binary -md sha256 -in "$out/SHA256SUMS" -signer "$cert" -inkey "$key" \
  $chain $keypass -outform DER -out "$out/SHA256SUMS.p7s" || fail "could not sign SHA256SUMS"

# What a user checks, against the CA certificates given.
for file in palvero.exe palvero-keys.exe "$setup"; do
  osslsigncode verify -CAfile "$ca" -in "$out/$file" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "the signature of $out/$file does not verify against $ca"; }
done
openssl cms -verify -binary -inform DER -in "$out/SHA256SUMS.p7s" -content "$out/SHA256SUMS" \
  -CAfile "$ca" -purpose any -out /dev/null 2>"$work/log" ||
  { cat "$work/log" >&2; fail "the signature of $out/SHA256SUMS does not verify against $ca"; }
(cd "$out" && sha256sum --check --strict --quiet SHA256SUMS) || fail "$out/SHA256SUMS does not match"
signed=yes
echo "Signed into $out: palvero.exe, palvero-keys.exe, $zip (holding the signed exes), $setup, SHA256SUMS and SHA256SUMS.p7s; verified against $ca."
