#!/usr/bin/env bash
# The layering check fails on what it exists to catch, planted in a copy of the sources: a
# unit that includes one above it, and two units that include each other.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plant() {  # name, file, include to add, what the report must say
  local name=$1 file=$2 include=$3 expected=$4 copy="$work/$1" report
  mkdir -p "$copy/tools"
  cp -r "$root/src" "$copy/src"
  cp -r "$root/tools/oxdist" "$copy/tools/oxdist"
  printf '#include "%s"\n' "$include" >>"$copy/$file"
  if report=$("$here/check-layers.sh" "$copy"); then
    echo "$name: the check passed"
    exit 1
  fi
  grep -q -- "$expected" <<<"$report" || { echo "$name: the report does not say \"$expected\":"; echo "$report"; exit 1; }
}
"$here/check-layers.sh" "$root"
plant upward src/rtl/strings.cpp 'ui/form.h' 'src/rtl may include only'
plant cycle src/ui/controls.cpp 'ui/form.h' 'include cycle'
plant entry src/program_start.cpp 'setup/win01.h' 'may include only'
echo "the layering check catches what was planted"
