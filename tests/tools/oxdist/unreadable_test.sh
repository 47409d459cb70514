#!/usr/bin/env bash
# make as an ordinary user (root reads every file): a file of the product tree that cannot be
# read is refused with the system's reason, and nothing is written.
# Usage: unreadable_test.sh OXDIST SETUP.EXE
set -u
fail() { echo "FAILED: $*"; exit 1; }
work=$(mktemp -d /tmp/oxdist-unreadable.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/oxdist" && cp "$2" "$work/SETUP.EXE" || fail "copy"
mkdir -p "$work/product/doc" && printf 'program' >"$work/product/Oxbarrow.exe" &&
  printf 'secret' >"$work/product/doc/secret.htm" || fail "layout"
chmod 000 "$work/product/doc/secret.htm"
chmod -R a+rwX "$work" && chmod 000 "$work/product/doc/secret.htm"
cd "$work" || exit 1
setpriv --reuid=65534 --regid=65534 --clear-groups -- ./oxdist make product dist --setup SETUP.EXE >make.txt 2>&1
status=$?
cat make.txt
[ $status -eq 2 ] || fail "make ended with $status"
grep -qx "doc/secret.htm: error: cannot copy into the distribution: Permission denied" make.txt || fail "the unreadable file is not named"
[ ! -e dist ] || fail "make wrote a distribution"
[ -z "$(ls -A | grep -v -e '^oxdist$' -e '^SETUP.EXE$' -e '^product$' -e '^make.txt$')" ] || fail "make left files"
echo "refused"
