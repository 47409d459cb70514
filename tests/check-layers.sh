#!/usr/bin/env bash
# Each layer of src/ includes only its own headers and those of the layers below it:
# rtl, then helpers, then ui, then the two roles (setup, uninstall), which never include each
# other. The entry's shared names (footprint.h, control_ids.h) are headers without code; the
# start-up beside them uses only rtl; the entry (setup.cpp) brings the roles together. The
# distribution kit (tools/oxdist) borrows the manifest reader, the path walk, the install
# pass, the list of a made distribution's files and the uninstaller's lists.
# No two units (a header with its source) include each other, directly or round a circle.
# Usage: check-layers.sh [ROOT] (default: this repository).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
status=0
check() {  # files (a glob below the root), what their quoted includes may start with
  local files=$1 allowed=$2 line
  while IFS= read -r line; do
    echo "$line: ${files%/*} may include only $allowed"
    status=1
  done < <(cd "$root" && grep -Hn '^#include "' $files 2>/dev/null | grep -Ev "#include \"($allowed)" || true)
}
check 'src/rtl/*' 'rtl/'
check 'src/helpers/*' 'rtl/|helpers/|footprint\.h'
check 'src/ui/*' 'rtl/|helpers/|ui/|control_ids\.h'
check 'src/setup/*' 'rtl/|helpers/|ui/|setup/|footprint\.h|control_ids\.h|program_start\.h'
check 'src/uninstall/*' 'rtl/|helpers/|ui/|uninstall/|footprint\.h|control_ids\.h'
check 'src/footprint.h src/control_ids.h' 'none'
check 'src/command_line.* src/program_arguments.* src/program_start.* src/lean_runtime.cpp' \
  'rtl/|footprint\.h|command_line\.h|program_start\.h'
check 'tools/oxdist/*' 'rtl/|helpers/path_walk\.h|setup/manifest\.h|setup/install_(pass|plan|apply)\.h|setup/entry_path\.h|setup/file_list\.h|uninstall/(known_files|removal_shape)\.h|footprint\.h|[a-z_]+\.h"'

# The units' includes as pairs "includer included" (a unit is a file without its extension;
# the kit's own headers lie beside it, the installer's below src/), sorted topologically:
# tsort names any circle.
units() {
  local file unit include target
  while IFS= read -r file; do
    unit=${file%.*}
    while IFS= read -r include; do
      target=""
      if [ "${file#tools/oxdist/}" != "$file" ] && [ -f "$root/tools/oxdist/$include" ]; then
        target=tools/oxdist/$include
      elif [ -f "$root/src/$include" ]; then
        target=src/$include
      fi
      [ -n "$target" ] && echo "$unit ${target%.*}"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$root/$file")
  done < <(cd "$root" && find src tools/oxdist -name '*.h' -o -name '*.cpp' | sort)
}
if ! cycle=$(units | tsort 2>&1 >/dev/null); then
  echo "include cycle among these units:"
  echo "$cycle" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop'
  status=1
fi
exit $status
