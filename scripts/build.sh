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
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
# In CI a warning in the project's own code fails the build.
if [ "${CI:-}" = true ] && ! grep -q '^KV_WERROR:BOOL=ON$' build/CMakeCache.txt; then
  cmake -S . -B build -DKV_WERROR=ON
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$jobs" "${targets[@]}"
