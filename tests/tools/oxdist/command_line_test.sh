#!/usr/bin/env bash
# oxdist's command line: --help and -h, also after a command, print the usage and exit 0 (a
# command's own usage after it); an option the command does not take is an error, named, and
# so is --log for a package, and a package to be written over a pipe or device. check --log ends the log with an empty line before the
# diagnostics. make without --setup ships the 32-bit SETUP.EXE, also from a 64-bit build
# tree. check --previous OLD_DIST --log predicts the Update run. Certificates to trust (--ca) that cannot be used are named in words before anything
# is done: a pipe or a device is never read.
# Usage: command_line_test.sh OXDIST SAMPLE_DIST
set -u
oxdist=$1 sample=$2
fail() { echo "FAILED: $*"; exit 1; }
work=$(mktemp -d /tmp/oxdist-command-line.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
for args in "--help" "-h" "check --help" "make -h" "sign --help"; do
  # shellcheck disable=SC2086
  out=$("$oxdist" $args 2>&1)
  status=$?
  [ $status -eq 0 ] || fail "oxdist $args ended with $status"
  printf '%s\n' "$out" | grep -q "^usage:" || fail "oxdist $args printed no usage"
done
refused() {  # command, the option it does not take, then the rest of the arguments
  local command=$1 option=$2 err status
  shift 2
  err=$("$oxdist" "$command" "$sample" "$option" "$@" 2>&1 >/dev/null)
  status=$?
  [ $status -eq 2 ] || fail "oxdist $command $option ended with $status"
  [ "$(printf '%s\n' "$err" | head -1)" = "oxdist: $command does not take $option" ] ||
    fail "oxdist $command $option said: $err"
}
refused check --user-owned '*.INI'
refused check --setup SETUP.EXE
refused check --sign signer.pfx
refused sign --log
refused make --log
for command in make check sign msi; do
  out=$("$oxdist" "$command" --help 2>&1) || fail "oxdist $command --help ended with $?"
  printf '%s\n' "$out" | grep -q "^  oxdist $command " || fail "oxdist $command --help shows no usage of $command"
  others=$(printf '%s\n' "$out" | grep "^  oxdist " | grep -v "^  oxdist $command ")
  [ -z "$others" ] || fail "oxdist $command --help shows other commands: $others"
done

"$oxdist" check "$sample" --log >"$work/log.txt" || fail "check --log ended with $?"
[ "$(sed -n '/^$/{x;p;q};h' "$work/log.txt")" = "Done" ] || { cat "$work/log.txt"; fail "no empty line after the log"; }
sed '1,/^$/d' "$work/log.txt" | tail -1 | grep -Eqx "[0-9]+ errors?, [0-9]+ warnings?" ||
  fail "the diagnostics do not follow the empty line"
# With --previous, the log is the Update run's over what that distribution installed: an
# update over the same version skips every user-owned file, and leaves nothing behind.
"$oxdist" check "$sample" --previous "$sample" --log >"$work/update.txt" || fail "check --previous --log ended with $?"
grep -q '^copying file .* \.\. Skip$' "$work/update.txt" || { cat "$work/update.txt"; fail "no Skip in the Update log"; }
grep -q "no longer installed" "$work/update.txt" && fail "the same version drops files"
"$oxdist" check "$sample" --previous "$work/none" >"$work/none.txt"
[ $? -eq 2 ] && grep -q "none: error: cannot read the folder" "$work/none.txt" ||
  { cat "$work/none.txt"; fail "check --previous of a missing folder"; }
mkdir "$work/empty"
"$oxdist" check "$sample" --previous "$work/empty" >"$work/empty.txt"
[ $? -eq 2 ] && grep -q "empty: error: the previous distribution has no setup.ini" "$work/empty.txt" ||
  { cat "$work/empty.txt"; fail "check --previous of a folder without setup.ini"; }

printf 'no package' >"$work/oxbarrow.msi"
err=$("$oxdist" check "$work/oxbarrow.msi" --log 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "check PACKAGE --log ended with $status"
[ "$(printf '%s\n' "$err" | head -1)" = \
  "oxdist: --log does not apply to a package: it predicts the log of SETUP.EXE, from a distribution folder" ] ||
  fail "check PACKAGE --log said: $err"

mkdir "$work/product" && printf 'program' >"$work/product/Oxbarrow.exe" || fail "layout"
"$oxdist" make "$work/product" "$work/dist" >"$work/make.txt" || { cat "$work/make.txt"; fail "make without --setup"; }
pe=$(od -An -tu4 -j 60 -N 4 "$work/dist/SETUP.EXE" | tr -d ' ')
machine=$(od -An -tx2 -j $((pe + 4)) -N 2 "$work/dist/SETUP.EXE" | tr -d ' ')
[ "$machine" = "014c" ] || fail "make without --setup shipped a SETUP.EXE for machine $machine, not the 32-bit build"

# msi writes its package as a new file or over an older one: never over a pipe or a device
# (as root, the rename that puts the package in place would replace a device node).
mkfifo "$work/pipe.msi" || fail "layout"
out=$("$oxdist" msi "$sample" "$work/pipe.msi" --version 1.0.0)
status=$?
[ $status -eq 2 ] || fail "msi into a named pipe ended with $status"
[ "$(printf '%s\n' "$out" | head -1)" = \
  "$work/pipe.msi: error: it is a named pipe, not a file: msi writes the package as a new file, or over an older one" ] ||
  fail "msi into a named pipe said: $out"
[ -p "$work/pipe.msi" ] || fail "msi replaced the named pipe"

mkfifo "$work/pipe.pem" && mkdir "$work/folder.pem" && : >"$work/empty.pem" &&
  printf -- '-----BEGIN CERTIFICATE-----\nMIIDFzCCAf+gAwIBAgIU\n' >"$work/cut.pem" &&
  truncate -s 17M "$work/huge.pem" || fail "layout"
ca_refused() {  # the --ca file, then the error
  local out status
  out=$(timeout 60 "$oxdist" check "$sample" --ca "$1")
  status=$?
  [ $status -eq 2 ] || fail "check --ca $1 ended with $status"
  [ "$(printf '%s\n' "$out" | head -1)" = "$1: error: $2" ] || fail "check --ca $1 said: $out"
}
ca_refused "$work/pipe.pem" "cannot read the certificates to trust (--ca): it is a named pipe, not a file"
ca_refused /dev/zero "cannot read the certificates to trust (--ca): it is a character device, not a file"
ca_refused "$work/folder.pem" "cannot read the certificates to trust (--ca): it is a folder, not a file"
ca_refused "$work/huge.pem" \
  "cannot read the certificates to trust (--ca): it has 17825792 bytes, more than the 16777216 that oxdist reads of such a file"
ca_refused "$work/empty.pem" "the certificates to trust (--ca): the file is empty"
ca_refused "$work/cut.pem" \
  "the certificates to trust (--ca): certificate 1 is cut off: it has no \"-----END CERTIFICATE-----\" line"
echo "command line as documented"
