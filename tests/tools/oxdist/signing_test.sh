#!/usr/bin/env bash
# oxdist make --sign: a throwaway self-signed code-signing certificate, a signed SETUP.EXE
# that osslsigncode verifies and check shows with its signer; a changed byte breaks it, and
# so does any bit flipped in the signature, whatever the trust. Signing that fails (the
# signing tool's own reason passed on, a certificate not for code signing refused before
# signing) leaves no distribution.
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

# One bit flipped anywhere in the signature, with the right --ca: an error (never a trust
# warning), unless osslsigncode itself still verifies the file.
offset=$(python3 -c "import struct,sys; b=open(sys.argv[1],'rb').read(); pe=struct.unpack_from('<I',b,0x3c)[0]; o=pe+24; n=o+(108 if struct.unpack_from('<H',b,o)[0]==0x20b else 92); print(*struct.unpack_from('<II',b,n+4+32))" dist/SETUP.EXE)
read -r blob size <<<"$offset"
flips=0
for ((at = blob; at < blob + size; at += 97)); do
  rm -rf flipped && mkdir flipped && cp dist/setup.ini flipped/ || fail "copy"
  python3 -c "import sys; b=bytearray(open(sys.argv[1],'rb').read()); b[int(sys.argv[2])]^=1<<(int(sys.argv[2])%8); open(sys.argv[3],'wb').write(b)" \
    dist/SETUP.EXE "$at" flipped/SETUP.EXE
  "$oxdist" check flipped --ca cert.pem >flipped.txt
  status=$?
  if osslsigncode verify -CAfile cert.pem -in flipped/SETUP.EXE >/dev/null 2>&1; then
    [ $status -eq 0 ] || { cat flipped.txt; fail "byte $at: osslsigncode verifies, check ended with $status"; }
  else
    [ $status -eq 2 ] && grep -q "^SETUP.EXE: error: the signature does not verify" flipped.txt ||
      { cat flipped.txt; fail "byte $at flipped: no error for the broken signature"; }
  fi
  flips=$((flips + 1))
done
echo "$flips flipped signatures judged"

# A --ca file that is not there is named.
"$oxdist" check dist --ca missing.pem >missing-ca.txt
[ $? -eq 2 ] || fail "check with a missing --ca file did not fail"
grep -q "^missing.pem: error: cannot read the certificates to trust (--ca): No such file or directory" missing-ca.txt ||
  { cat missing-ca.txt; fail "the missing --ca file is not named"; }

# An empty or cut file of certificates to trust is that file's fault, never the signature's.
: >empty.pem
head -c 600 cert.pem >cut.pem
for ca in empty.pem cut.pem; do
  "$oxdist" check dist --ca $ca >bad-ca.txt
  [ $? -eq 2 ] || fail "check with --ca $ca did not fail"
  grep -q "^$ca: error: the certificates to trust (--ca): " bad-ca.txt || { cat bad-ca.txt; fail "--ca $ca is not named"; }
  grep -q "signature does not verify" bad-ca.txt && { cat bad-ca.txt; fail "the signature is blamed for --ca $ca"; }
done

# A signed SETUP.EXE cut short loses the end of its signature: no whole program.
mkdir cut && cp dist/setup.ini cut/ && head -c $(($(stat -c %s dist/SETUP.EXE) - 1)) dist/SETUP.EXE >cut/SETUP.EXE ||
  fail "copy"
"$oxdist" check cut --ca cert.pem >cut.txt
[ $? -eq 2 ] || fail "check of a cut signed SETUP.EXE did not fail"
grep -q "^SETUP.EXE: error: not a whole Windows program: it has [0-9]* bytes, but its signature (the certificate table) ends at byte [0-9]* (the file is cut off)$" cut.txt ||
  { cat cut.txt; fail "the cut signature is not named"; }

# Signing that fails passes on osslsigncode's reason and leaves nothing behind.
printf 'wrong password' >wrong.txt
openssl req -x509 -newkey rsa:2048 -nodes -keyout web.key -out web.pem -days 2 -subj "/CN=Web Server" \
  -addext extendedKeyUsage=serverAuth >/dev/null 2>&1 || fail "openssl req (web)"
openssl pkcs12 -export -inkey web.key -in web.pem -out web.pfx -passout file:password.txt || fail "openssl pkcs12 (web)"
refused() {  # expected text, then the signing options
  local expected=$1
  shift
  rm -rf refused
  "$oxdist" make "$product" refused --setup "$setup" "$@" >refused.txt
  local status=$?
  cat refused.txt
  [ $status -eq 2 ] || fail "make $* ended with $status"
  grep -qF "$expected" refused.txt || fail "make $*: no \"$expected\""
  [ ! -e refused ] || fail "make $* left a distribution"
  [ -z "$(ls -A . | grep '^\.refused')" ] || fail "make $* left its work beside it"
}
refused "SETUP.EXE: error: not signed: osslsigncode: Failed to parse PKCS#12 file: signer.pfx (Wrong password?) (mac verify failure)" \
  --sign signer.pfx --password-file wrong.txt
refused "SETUP.EXE: error: not signed: osslsigncode: Failed to read PKCS#12 file: missing.pfx (No such file or directory)" \
  --sign missing.pfx --password-file password.txt
refused "SETUP.EXE: error: not signed: osslsigncode: Failed to read password from file: missing.txt" \
  --sign signer.pfx --password-file missing.txt
refused "SETUP.EXE: error: not signed: osslsigncode: Failed to extract PKCS#12 data: cert.pem" \
  --sign cert.pem --password-file password.txt
refused "SETUP.EXE: error: not signed: web.pfx: its certificate is not for code signing (extended key usage: TLS Web Server Authentication): Windows does not accept such a signature" \
  --sign web.pfx --password-file password.txt
# A folder or a pipe given for a file is named in words; a pipe is never read (it could wait
# for ever, and the password is read twice).
mkdir folder.pfx && mkfifo pipe.txt || fail "layout"
refused "SETUP.EXE: error: not signed: folder.pfx: it is a folder, not a file" \
  --sign folder.pfx --password-file password.txt
refused "SETUP.EXE: error: not signed: pipe.txt: it is a named pipe, not a file" \
  --sign signer.pfx --password-file pipe.txt
"$oxdist" make "$product" refused --setup "$setup" >/dev/null || fail "make after the refusals"

# The sign command signs a made distribution the same way.
"$oxdist" make "$product" later --setup "$setup" >/dev/null
"$oxdist" sign later signer.pfx --password-file password.txt --ca cert.pem >sign.txt || fail "sign"
grep -qx "SETUP.EXE: note: signed by /CN=Ambergrove Test Signing; the signature verifies" sign.txt || fail "sign's check"

# The signature covers the digest of the list of files: setup.ini changed after signing
# leaves the signature whole, and check names the change.
[ -f later/setup.sha ] || fail "no list of files in the signed distribution"
mkdir edited && cp -r later/. edited/ || fail "copy"
printf '1 evil.exe\r\n' >>edited/setup.ini && printf 'x' >edited/evil.exe
"$oxdist" check edited --ca cert.pem >edited.txt
status=$?
cat edited.txt
[ $status -eq 2 ] || fail "check of a signed distribution with setup.ini changed ended with $status, not 2"
grep -qx "setup.ini: error: changed after the distribution was made: SETUP.EXE installs nothing from it" edited.txt ||
  fail "the changed setup.ini is not named"
osslsigncode verify -CAfile cert.pem -in edited/SETUP.EXE >/dev/null 2>&1 || fail "the signature no longer verifies"

# A changed file signed again: a new list, its digest in SETUP.EXE, a signature over both.
printf 'a newer page' >"later/$(cd later && find . -name '*.htm' | head -1)"
"$oxdist" sign later signer.pfx --password-file password.txt --ca cert.pem >resign.txt || { cat resign.txt; fail "sign again"; }
grep -q "^0 errors, " resign.txt || { cat resign.txt; fail "check after signing again"; }
osslsigncode verify -CAfile cert.pem -in later/SETUP.EXE >/dev/null 2>&1 || fail "the signature made again does not verify"
if [ -n "$exe" ]; then
  "$winerun" "$exe" check "Z:$(printf '%s' "$work/dist" | tr / '\\')" >exe.txt 2>exe.err
  status=$?
  tr -d '\r' <exe.txt
  [ $status -eq 0 ] || { cat exe.err; fail "oxdist.exe check ended with $status"; }
  grep -q "^SETUP.EXE: note: signed; the signature was not checked: osslsigncode not found" exe.txt ||
    fail "oxdist.exe does not note the unchecked signature"
fi
echo "signed and verified"
