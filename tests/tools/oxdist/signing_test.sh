#!/usr/bin/env bash
# oxdist make --sign: a throwaway self-signed code-signing certificate, a signed SETUP.EXE
# that osslsigncode verifies and check shows with its signer; a changed byte breaks it.
# Leaves WORK/dist for the test that installs it under Wine. With OXDIST_EXE and WINE_RUN,
# oxdist.exe (where no osslsigncode is on the PATH) notes the signature as not checked.
# Usage: signing_test.sh OXDIST PRODUCT_DIR SETUP.EXE WORK [OXDIST_EXE WINE_RUN]
set -u
oxdist=$1 product=$2 setup=$3 work=$4 exe=${5:-} winerun=${6:-}
fail() { echo "FAILED: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Ambergrove Test Signing" -addext extendedKeyUsage=codeSigning \
  -addext keyUsage=digitalSignature >/dev/null 2>&1 || fail "openssl req"
printf 'throwaway password' >password.txt
openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.pfx -passout file:password.txt || fail "openssl pkcs12"

"$oxdist" make "$product" dist --setup "$setup" --user-owned '*.INI' --user-owned '*.LST' --user-owned '*.log' \
  --user-owned '*.msg' --sign signer.pfx --password-file password.txt --ca cert.pem >make.txt
status=$?
cat make.txt
[ $status -eq 0 ] || fail "make --sign ended with $status"
grep -qx "SETUP.EXE: note: signed by /CN=Ambergrove Test Signing; the signature verifies" make.txt ||
  fail "make's check does not show the verified signer"
osslsigncode verify -CAfile cert.pem -in dist/SETUP.EXE >verify.txt 2>&1 || { cat verify.txt; fail "osslsigncode verify"; }
grep -q "Message digest algorithm  : SHA256" verify.txt || fail "not a SHA-256 signature"
cmp -s "$setup" dist/SETUP.EXE && fail "SETUP.EXE was not changed by signing"

# Without the issuer's certificate the signer is not trusted: a warning, not an error.
"$oxdist" check dist --strict >untrusted.txt
status=$?
cat untrusted.txt
[ $status -eq 1 ] || fail "check --strict of an untrusted signer ended with $status, not 1"
grep -q "^SETUP.EXE: warning: signed by /CN=Ambergrove Test Signing, but the signer is not trusted here" untrusted.txt ||
  fail "no untrusted-signer warning"

# A byte changed after signing: an error.
mkdir tampered && cp -r dist/. tampered/ || fail "copy"
printf 'X' | dd of=tampered/SETUP.EXE bs=1 seek=4096 conv=notrunc status=none
"$oxdist" check tampered --ca cert.pem >tampered.txt
status=$?
cat tampered.txt
[ $status -eq 2 ] || fail "check of a changed signed SETUP.EXE ended with $status, not 2"
grep -q "^SETUP.EXE: error: the signature does not verify" tampered.txt || fail "no error for the changed file"

# The sign command signs a made distribution the same way.
"$oxdist" make "$product" later --setup "$setup" >/dev/null
"$oxdist" sign later signer.pfx --password-file password.txt --ca cert.pem >sign.txt || fail "sign"
grep -qx "SETUP.EXE: note: signed by /CN=Ambergrove Test Signing; the signature verifies" sign.txt || fail "sign's check"
if [ -n "$exe" ]; then
  "$winerun" "$exe" check "Z:$(printf '%s' "$work/dist" | tr / '\\')" >exe.txt 2>exe.err
  status=$?
  tr -d '\r' <exe.txt
  [ $status -eq 0 ] || { cat exe.err; fail "oxdist.exe check ended with $status"; }
  grep -q "^SETUP.EXE: note: signed; the signature was not checked: osslsigncode not found" exe.txt ||
    fail "oxdist.exe does not note the unchecked signature"
fi
echo "signed and verified"
