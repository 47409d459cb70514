#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test; ends with CTest's summary.
set -euo pipefail
. "$(dirname "$0")/prepare.sh"
unset DISPLAY  # the tests get their own Xvfb, so nothing they show reaches a real screen
trap 'ox_stop "$build/xvfb"' EXIT
cd "$build"
ctest --output-on-failure -j2 --timeout 600
