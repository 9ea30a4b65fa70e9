#!/usr/bin/env bash
# Installs what the build needs, builds, runs every test offscreen, then the tests labelled
# xserver again on a private Xvfb at 96 dpi, and the benchmark smoke run.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
./scripts/xserver-tests.sh
./scripts/bench-smoke.sh
