#!/usr/bin/env bash
# oxdist msi on the sample distribution, as a company meets the packages: version 1.0.0 of
# it, built twice from two makes of the same product to the same bytes; version 1.1.0, signed
# with a throwaway certificate, which osslsigncode and check verify, and whose changed copy
# check refuses; a rebuild of 1.1.0 with a corrected page; a small product with names outside
# ASCII. check finds no ICE error in any of them, nor a broken component rule from one version
# to the next. Leaves in WORK what the tests under Wine install: oxbarrow-1.0.0.msi (of the
# sample distribution itself), oxbarrow-1.1.0.msi and dist-1.1.0, oxbarrow-1.1.0-rebuild.msi
# and dist-1.1.0-rebuild, oxbarrow-names.msi.
# Usage: package_test.sh OXDIST SAMPLE_DIST PRODUCT_DIR SETUP.EXE WORK
set -u
oxdist=$1 sample=$2 product=$3 setup=$4 work=$5
fail() { echo "FAILED: $*"; exit 1; }
# The sample distribution's user-owned masks.
masks=(--user-owned '*.INI' --user-owned '*.LST' --user-owned '*.log' --user-owned '*.msg')
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

"$oxdist" msi "$sample" oxbarrow-1.0.0.msi --version 1.0.0 >msi.txt
status=$?
cat msi.txt
[ $status -le 1 ] || fail "msi ended with $status"
grep -q "^oxbarrow-1.0.0.msi: note: Oxbarrow 1.0.0, 53 files, product code {" msi.txt || fail "no note on the package"
ls ./*.oxdist-work >/dev/null 2>&1 && fail "the work folder stays"

# The same product made into a distribution again, later and elsewhere: the same package.
"$oxdist" make "$product" again --setup "$setup" "${masks[@]}" >/dev/null || fail "make again"
"$oxdist" msi again again.msi --version 1.0.0 >/dev/null || fail "msi again"
cmp oxbarrow-1.0.0.msi again.msi || fail "two builds of the same distribution differ"

# A command line it does not understand.
"$oxdist" msi "$sample" none.msi >usage.txt 2>&1
[ $? -eq 2 ] && grep -q "msi needs --version X.Y.Z" usage.txt && [ ! -e none.msi ] || fail "msi without --version"
"$oxdist" check "$sample" --previous oxbarrow-1.0.0.msi >usage.txt 2>&1
[ $? -eq 2 ] && grep -q "takes the previous distribution folder, not a package" usage.txt || fail "check --previous of a distribution"

# Version 1.1.0: a new program and help pages; of the user-owned files, one no longer listed
# (MACHINES.LST) and one renamed (ENDPOINT.LST is ENDPOINTS.LST now); a tool the uninstaller
# does not know (so a removal leaves it), a page dropped, a sample moved into the tools.
cp -r "$product" product-1.1.0 || fail "copy"
printf 'version 1.1.0' >>product-1.1.0/Oxbarrow.exe
rm product-1.1.0/MACHINES.LST product-1.1.0/doc/English/Examples/ping.htm
mv product-1.1.0/ENDPOINT.LST product-1.1.0/ENDPOINTS.LST
mkdir product-1.1.0/Tools && printf 'a tool of 1.1.0' >product-1.1.0/Tools/probe.txt
mv product-1.1.0/Samples/notify.exe product-1.1.0/Tools/notify.exe
printf '<p>New in 1.1.0</p>\r\n' >>product-1.1.0/doc/English/contents.htm
printf '<p>New in 1.1.0</p>\r\n' >>product-1.1.0/doc/English/utilities.htm
"$oxdist" make product-1.1.0 dist-1.1.0 --setup "$setup" "${masks[@]}" >/dev/null || fail "make 1.1.0"

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Ambergrove Test Signing" -addext extendedKeyUsage=codeSigning \
  -addext keyUsage=digitalSignature >/dev/null 2>&1 || fail "openssl req"
printf 'throwaway password' >password.txt
openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.pfx -passout file:password.txt || fail "openssl pkcs12"
"$oxdist" msi dist-1.1.0 oxbarrow-1.1.0.msi --version 1.1.0 --sign signer.pfx --password-file password.txt \
  --ca cert.pem >signed.txt
status=$?
cat signed.txt
[ $status -le 1 ] || fail "msi --sign ended with $status"
grep -qx "oxbarrow-1.1.0.msi: note: signed by /CN=Ambergrove Test Signing; the signature verifies" signed.txt ||
  fail "msi's check does not show the verified signer"
osslsigncode verify -CAfile cert.pem -in oxbarrow-1.1.0.msi >verify.txt 2>&1 || { cat verify.txt; fail "osslsigncode verify"; }

# check verifies a signed package as it verifies SETUP.EXE.
"$oxdist" check oxbarrow-1.1.0.msi --ca cert.pem >check.txt
[ $? -eq 0 ] && grep -qx "oxbarrow-1.1.0.msi: note: signed by /CN=Ambergrove Test Signing; the signature verifies" check.txt ||
  { cat check.txt; fail "check of the signed package"; }
"$oxdist" check oxbarrow-1.1.0.msi --strict >untrusted.txt
[ $? -eq 1 ] && grep -q "^oxbarrow-1.1.0.msi: warning: signed by /CN=Ambergrove Test Signing, but the signer is not trusted here" untrusted.txt ||
  { cat untrusted.txt; fail "no untrusted-signer warning"; }
cp oxbarrow-1.1.0.msi tampered.msi
printf 'X' | dd of=tampered.msi bs=1 seek=20000 conv=notrunc status=none
"$oxdist" check tampered.msi --ca cert.pem >tampered.txt
[ $? -eq 2 ] && grep -q "^tampered.msi: error: the signature does not verify" tampered.txt ||
  { cat tampered.txt; fail "no error for the changed package"; }

# 1.1.0 rebuilt with a corrected page, at the same version: another product code.
cp -r product-1.1.0 product-1.1.0-rebuild || fail "copy"
printf '<p>Corrected in the rebuild</p>\r\n' >>product-1.1.0-rebuild/doc/English/contents.htm
"$oxdist" make product-1.1.0-rebuild dist-1.1.0-rebuild --setup "$setup" "${masks[@]}" >/dev/null || fail "make rebuild"
"$oxdist" msi dist-1.1.0-rebuild oxbarrow-1.1.0-rebuild.msi --version 1.1.0 >rebuild.txt || { cat rebuild.txt; fail "msi rebuild"; }

# Names outside ASCII, in Windows-1252.
mkdir -p names/doc && printf 'caf\xc3\xa9' >"names/Caf$(printf '\xc3\xa9').txt" &&
  printf 'page' >"names/doc/Soci$(printf '\xc3\xa9')t$(printf '\xc3\xa9').htm" || fail "names"
"$oxdist" make names dist-names --setup "$setup" >/dev/null || fail "make names"
"$oxdist" msi dist-names oxbarrow-names.msi --version 1.0.0 >names.txt || { cat names.txt; fail "msi names"; }

# Every package passes the validation rules, and each version upgrades the one before it by
# the component rules (a note remains: the upgrade row that takes in the package's own version).
for package in oxbarrow-1.0.0.msi oxbarrow-1.1.0.msi oxbarrow-1.1.0-rebuild.msi oxbarrow-names.msi; do
  "$oxdist" check "$package" --strict --ca cert.pem >rules.txt
  [ $? -eq 0 ] && ! grep -q ": error: " rules.txt || { cat rules.txt; fail "check of $package"; }
  grep -q "^$package: note: ICE61 (a warning in Microsoft's suite)" rules.txt || { cat rules.txt; fail "no ICE61 note"; }
done
for pair in "oxbarrow-1.1.0.msi oxbarrow-1.0.0.msi" "oxbarrow-1.1.0-rebuild.msi oxbarrow-1.1.0.msi"; do
  set -- $pair
  "$oxdist" check "$1" --previous "$2" --strict --ca cert.pem >rules.txt || { cat rules.txt; fail "$1 after $2"; }
done
echo "packages made, reproduced, signed, verified and validated"
