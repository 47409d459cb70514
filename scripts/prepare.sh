# The shared start of the scripts that run the built program (sourced, after
# `set -euo pipefail`): installs what is missing, builds both targets and points Wine at the
# build's own prefix. Sets root (the repository) and build (build/x86_64).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
. "$root/scripts/wine-env.sh"
build="$root/build/x86_64"
ox_use_prefix "$build/wineprefix"
