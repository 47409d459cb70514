#!/usr/bin/env bash
# The benchmark (not part of the tests): installs what is missing, builds both targets and
# prints, side by side with bare baselines measured in the same run, the install throughput,
# the log's growth, the start-up time and the shipped program's size. Takes a few minutes
# and about 1 GB of temporary files in the build's Wine prefix.
set -euo pipefail
. "$(dirname "$0")/prepare.sh"
unset DISPLAY  # the setup window runs on the build's own Xvfb
trap 'ox_stop "$build/xvfb"' EXIT
ninja -C "$build" ox_bench bench_empty bench_imports bench_window >/dev/null
# Run here rather than as the bench target: a Wine server started under Ninja would keep
# Ninja's console pipe open, and Ninja would wait for it.
"$build/wine-run" "$build/ox_bench.exe" "Z:$root/build/i686/SETUP.EXE"
# The kit, natively: make and check on large product trees.
"$root/bench/oxdist_make.sh" "$build/oxdist" "$root/build/i686/SETUP.EXE"
