#!/usr/bin/env bash
# Two builds of the shipped SETUP.EXE from clean trees give the same bytes: builds TREE
# afresh (the setup target only) and compares its SETUP.EXE with SHIPPED.
# Usage: check-reproducible.sh SOURCE_DIR SHIPPED_SETUP_EXE TREE
set -u
src=$1 shipped=$2 tree=$3
rm -rf "$tree"
cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-i686.cmake" >/dev/null || exit 1
ninja -C "$tree" setup >/dev/null || exit 1
if cmp "$shipped" "$tree/SETUP.EXE"; then
  echo "identical: $(stat -c %s "$shipped") bytes"
  rm -rf "$tree"
  exit 0
fi
echo "$shipped and $tree/SETUP.EXE differ"
exit 1
