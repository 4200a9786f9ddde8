#!/usr/bin/env bash
# Signs the setups of both widths with a throwaway CA made here, as a product team signs with
# its own certificate: scripts/sign-setup with a PKCS#12 file and a password from the
# environment (x86-64), and with a certificate and key (i686). Both verify against the CA and
# nowhere else; a changed byte breaks the signature; the password never shows in the output.
# A self-extracting archive signed the same way still reads with tandu-archive (the certificate
# table is not archive data). Leaves the signed x86-64 setup in WORK/signed/TanduSetup.exe for
# the silent-update test that runs it.
#   signed_setup_test.sh ROOT WORK X64_SETUP X86_SETUP WINE_RUN TANDU_ARCHIVE SFX_STUB ARCHIVE
set -euo pipefail
root=$1 work=$2 x64=$3 x86=$4 wine_run=$5 tool=$6 stub=$7 archive=$8

fail() { echo "FAILED: $*" >&2; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }

rm -rf "$work"
mkdir -p "$work/ca" "$work/signed" "$work/x86"
cd "$work/ca"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Tandu Test Root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=Tandu Test Publisher" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' > signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile signer.ext \
  -out signer.pem 2>/dev/null
password="throwaway-$RANDOM$RANDOM"
PKCS12_PASS="$password" openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
  -passout env:PKCS12_PASS
# A second, unrelated CA the signatures must not verify against.
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj "/CN=Other Root" \
  -addext "basicConstraints=critical,CA:TRUE" 2>/dev/null

cp "$x64" "$work/signed/TanduSetup.exe"
cp "$x86" "$work/x86/TanduSetup.exe"
log=$(TANDU_SIGN_PASSWORD="$password" "$root/scripts/sign-setup" "$work/signed/TanduSetup.exe" \
        --pkcs12 "$work/ca/signer.p12" 2>&1) || fail "signing the x86-64 setup: $log"
grep -q "(verified, signer /CN=Tandu Test Publisher)$" <<<"$log" || fail "the PKCS#12 signing was not verified: $log"
# The certificate alone, without its CA: the digest is checked, and the line says the chain is not.
log+=$("$root/scripts/sign-setup" "$work/x86/TanduSetup.exe" --cert "$work/ca/signer.pem" \
        --key "$work/ca/signer.key" 2>&1) || fail "signing the 32-bit setup: $log"
grep -q "its issuer /CN=Tandu Test Root is in neither .*: digest checked, chain not)$" <<<"$log" ||
  fail "the chain's state is not said: $log"
case "$log" in *"$password"*) fail "the password shows in the signing output" ;; esac
# A wrong password is refused, and leaves the file as it was.
cp "$x64" "$work/wrong.exe"
if TANDU_SIGN_PASSWORD=wrong "$root/scripts/sign-setup" "$work/wrong.exe" --pkcs12 "$work/ca/signer.p12" \
     >/dev/null 2>&1; then fail "a wrong password signed"; fi
cmp -s "$x64" "$work/wrong.exe" || fail "a failed signing changed the file"

for f in "$work/signed/TanduSetup.exe" "$work/x86/TanduSetup.exe"; do
  out=$(osslsigncode verify -CAfile "$work/ca/ca.pem" -in "$f" 2>&1) || fail "$f does not verify: $out"
  grep -q "Signature verification: ok" <<<"$out" || fail "$f: no verified signature: $out"
  grep -q "Tandu Test Publisher" <<<"$out" || fail "$f: not signed by the test publisher: $out"
  if osslsigncode verify -CAfile "$work/ca/other.pem" -in "$f" >/dev/null 2>&1; then
    fail "$f verifies against an unrelated CA"
  fi
  cmp -s "$f" "$x64" && fail "$f was not changed by the signing"
done
# One changed byte in the signed setup (inside its resources) breaks the signature.
cp "$work/signed/TanduSetup.exe" "$work/tampered.exe"
printf 'X' | dd of="$work/tampered.exe" bs=1 seek=$(( $(stat -c %s "$x64") / 2 )) conv=notrunc 2>/dev/null
if osslsigncode verify -CAfile "$work/ca/ca.pem" -in "$work/tampered.exe" >/dev/null 2>&1; then
  fail "a changed byte still verifies"
fi

# A signed self-extracting archive: the stub with the archive appended, then signed.
cat "$stub" "$archive" > "$work/sfx.exe"
"$root/scripts/sign-setup" "$work/sfx.exe" --cert "$work/ca/signer.pem" --key "$work/ca/signer.key" >/dev/null
out=$("$wine_run" "$tool" test "$(winpath "$work/sfx.exe")" 2>&1) || fail "tandu-archive test of a signed sfx: $out"
out=$("$wine_run" "$tool" list "$(winpath "$work/sfx.exe")" 2>&1) || fail "tandu-archive list of a signed sfx: $out"
grep -q "Lumo.exe" <<<"$out" || fail "the signed sfx's items are not listed: $out"
echo "signed and verified: $work/signed/TanduSetup.exe, $work/x86/TanduSetup.exe; signed sfx reads"
