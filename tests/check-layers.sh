#!/usr/bin/env bash
# Each layer of src/ includes only its own headers and those of the layers below it:
# rtl, then helpers, then ui, then the two roles (setup, uninstall), which never include each
# other. The entry's shared names (footprint.h, control_ids.h) are headers without code. The
# distribution kit (tools/oxdist) borrows the manifest reader, the path walk, the install
# pass and the uninstaller's lists.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
check() {  # folder, what its quoted includes may start with
  local folder=$1 allowed=$2 line
  while IFS= read -r line; do
    echo "$line: $folder may include only $allowed"
    status=1
  done < <(grep -Hn '^#include "' "$root/$folder"/* | grep -Ev "#include \"($allowed)" || true)
}
check src/rtl 'rtl/'
check src/helpers 'rtl/|helpers/|footprint\.h'
check src/ui 'rtl/|helpers/|ui/|control_ids\.h'
check src/setup 'rtl/|helpers/|ui/|setup/|footprint\.h|control_ids\.h|program_start\.h'
check src/uninstall 'rtl/|helpers/|ui/|uninstall/|footprint\.h|control_ids\.h'
check tools/oxdist 'rtl/|helpers/path_walk\.h|setup/manifest\.h|setup/install_pass\.h|uninstall/known_files\.h|footprint\.h|[a-z_]+\.h"'
exit $status
