#!/usr/bin/env bash
# Configures (once) and builds into ./build: the given targets, or everything.
# JOBS limits the parallel compile jobs (every core by default); ccache is used when it is installed.
# With CI=true compiler warnings in the project's code are errors (KV_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ ! -f build/CMakeCache.txt ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Line tables alone as debug information, and gold as the linker where the toolchain has it:
  # a backtrace keeps its files and lines, and the build of the many test programs takes a quarter
  # less processor time (their links a sixth of it). The sanitizer and fuzz builds keep their own.
  optimised="-O2 -g1 -DNDEBUG"
  flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimised" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimised")
  command -v ld.gold >/dev/null && flags+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=gold)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${flags[@]}"
fi
# In CI a warning in the project's own code fails the build.
if [ "${CI:-}" = true ] && ! grep -q '^KV_WERROR:BOOL=ON$' build/CMakeCache.txt; then
  cmake -S . -B build -DKV_WERROR=ON
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$jobs" "${targets[@]}"
