#!/usr/bin/env bash
# Proves the kit's prediction on random distributions: each one is installed by the real
# SETUP.EXE under Wine (the x86_64 build and the shipped i686 one) and its log and the files
# and folders it leaves are compared with what the kit predicts (install_proof_tests).
#   ./scripts/proof.sh [CASES] [SEED]   CASES distributions (default 500) from SEED (default:
#                                       from the clock); case N uses seed SEED + N.
# A disagreement prints the distribution and the line that replays it
# (OX_PROOF_SEED=... OX_PROOF_CASES=1); the script then ends with a failure.
set -euo pipefail
cases=${1:-500}
seed=${2:-$(date +%s)}
. "$(dirname "$0")/prepare.sh"
unset DISPLAY  # a private Xvfb, as for the tests
trap 'ox_stop "$build/xvfb"' EXIT
echo "proof: $cases distributions from seed $seed"
status=0
for program in x86_64 i686; do
  setup_under_test=""
  [ "$program" = i686 ] && setup_under_test="Z:$root/build/i686/SETUP.EXE"
  log="$build/proof-$program.log"
  if OX_PROOF_CASES=$cases OX_PROOF_SEED=$seed OX_SETUP_UNDER_TEST=$setup_under_test \
       "$build/wine-run" "$build/tests/install_proof_tests.exe" >"$log" 2>&1; then
    echo "$program: $(grep -c '^\[       OK \]' "$log") distributions, the prediction agrees on each"
  else
    echo "$program: DISAGREEMENTS (log: $log)"
    grep -E '^\[  FAILED  \]|replay:' "$log" | sort -u | head -n 40
    status=1
  fi
done
exit $status
