#!/usr/bin/env bash
# oxdist's command line: --help and -h, also after a command, print the usage and exit 0; an
# option the command does not take is an error, named.
# Usage: command_line_test.sh OXDIST SAMPLE_DIST
set -u
oxdist=$1 sample=$2
fail() { echo "FAILED: $*"; exit 1; }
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
echo "command line as documented"
