#!/usr/bin/env bash
# Fuzzes the two parsers of outside input, the manifest reader and the command-line
# splitter, built natively with clang's libFuzzer, AddressSanitizer and UBSan.
#   ./scripts/fuzz.sh [SECONDS]   replays the stored corpus, then fuzzes each target for
#                                 SECONDS (default 600); 0 replays only.
# New inputs collect in build/fuzz/corpus; a crash is saved in build/fuzz/crashes and ends
# the script with a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
"$root/scripts/install-deps.sh"
build="$root/build/fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -G Ninja >/dev/null
fi
ninja -C "$build" >"$build/ninja.log" 2>&1 || { cat "$build/ninja.log"; exit 1; }
mkdir -p "$build/crashes"
status=0
for target in manifest command_line; do
  fuzzer="$build/${target}_fuzz"
  seeds="$root/tests/fuzz/corpus/$target"
  log="$build/$target.log"
  if ! "$fuzzer" -runs=0 "$seeds" >"$log" 2>&1; then
    echo "$target: the stored corpus fails"; tail -n 30 "$log"; status=1; continue
  fi
  echo "$target: stored corpus replays clean ($(ls "$seeds" | wc -l) inputs)"
  [ "$seconds" -gt 0 ] || continue
  mkdir -p "$build/corpus/$target"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$target-" "$build/corpus/$target" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -aoE "cov: [0-9]+" "$log" | tail -n1)
    echo "$target: ${seconds} s, $runs runs, $cov, corpus $(ls "$build/corpus/$target" | wc -l) inputs: nothing found"
  else
    echo "$target: FOUND A FAULT (log: $log)"; grep -aE "ERROR|SUMMARY|artifact" "$log" | head -n 10; status=1
  fi
done
exit $status
