#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test; ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
. "$root/scripts/wine-env.sh"
build="$root/build/x86_64"
ox_use_prefix "$build/wineprefix"
unset DISPLAY  # the tests get their own Xvfb, so nothing they show reaches a real screen
trap 'ox_stop "$build/xvfb"' EXIT
cd "$build"
ctest --output-on-failure -j2 --timeout 600
