#!/usr/bin/env bash
# Builds both programs from one source: build/i686 (the shipped 32-bit SETUP.EXE) and
# build/x86_64 (the same program plus the tests, run under wine64).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
configure() {  # dir toolchain extra-args...
  local dir=$1 toolchain=$2; shift 2
  local compiler
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' "cmake/$toolchain")
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" "$@" >/dev/null
  elif ! grep -qs "/$compiler\"" "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake; then
    # The toolchain names another compiler than the tree was made with.
    cmake --fresh -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" "$@" >/dev/null
  fi
}
configure build/i686 toolchain-i686.cmake
configure build/x86_64 toolchain-x86_64.cmake -DOX_TESTS=ON -DOX_SHIPPED_BUILD_DIR="$root/build/i686"
# Only the compilers' and linkers' own words pass; a failed build fails the script.
quiet() { grep -vE "^(\[[0-9]+/[0-9]+\]|ninja: )" || true; }
ninja -C build/i686 | quiet
ninja -C build/x86_64 | quiet
test -f build/x86_64/SETUP.EXE
