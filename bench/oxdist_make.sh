#!/usr/bin/env bash
# The kit's benchmark: oxdist make and check on product trees of 5,000 and 50,000 small
# files (100 to a folder), side by side with a bare copy of the same tree (cp -r), and oxdist
# msi (the Windows Installer package, checked) of the distribution; the best of three rounds,
# as the machine is shared. The time per file must not grow with the tree, two makes of one
# tree give the same manifest and two packages of it the same bytes.
# Usage: oxdist_make.sh OXDIST SETUP.EXE
set -euo pipefail
oxdist=$1 setup=$2
work=$(mktemp -d /tmp/oxdist-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree() {  # folder, files
  python3 - "$1" "$2" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    folder = os.path.join(root, "data", "set%03d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file%05d.bin" % i), "wb") as f:
        f.write(b"x" * 100)
PY
}
best() {  # command...: the best wall time of three rounds, in seconds
  local round start end times=()
  for round in 1 2 3; do
    [ "$1" = check ] || [ "$1" = msi ] || rm -rf "$work/out"
    rm -f "$work/out.msi"
    start=$(date +%s.%N)
    if [ "$1" = copy ]; then cp -r "$work/product" "$work/out"; else "$oxdist" "$@" >/dev/null 2>&1 || true; fi
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | head -1
}
printf '| files | oxdist make | cp -r | ratio | oxdist check | per file (make) | oxdist msi | per file (msi) |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for files in 5000 50000; do
  rm -rf "$work/product" && tree "$work/product" "$files"
  make_time=$(best make "$work/product" "$work/out" --setup "$setup")
  copy_time=$(best copy)
  rm -rf "$work/out"
  "$oxdist" make "$work/product" "$work/out" --setup "$setup" >/dev/null 2>&1 || true
  check_time=$(best check "$work/out")
  msi_time=$(best msi "$work/out" "$work/out.msi" --version 1.0.0)
  awk -v n="$files" -v m="$make_time" -v c="$copy_time" -v k="$check_time" -v p="$msi_time" \
    'BEGIN { printf "| %d | %.2f s | %.2f s | %.2f | %.2f s | %.1f us | %.2f s | %.1f us |\n", n, m, c, m / c, k,
             m * 1000000 / n, p, p * 1000000 / n }'
done
rm -rf "$work/out" "$work/again"
"$oxdist" make "$work/product" "$work/out" --setup "$setup" >/dev/null 2>&1 || true
"$oxdist" make "$work/product" "$work/again" --setup "$setup" >/dev/null 2>&1 || true
cmp -s "$work/out/setup.ini" "$work/again/setup.ini" && echo "two makes: the same setup.ini" ||
  { echo "two makes: different setup.ini"; exit 1; }
"$oxdist" msi "$work/out" "$work/out.msi" --version 1.0.0 >/dev/null 2>&1 || true
"$oxdist" msi "$work/again" "$work/again.msi" --version 1.0.0 >/dev/null 2>&1 || true
cmp -s "$work/out.msi" "$work/again.msi" && echo "two packages: the same bytes" ||
  { echo "two packages: different bytes"; exit 1; }
