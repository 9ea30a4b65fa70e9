#!/usr/bin/env bash
# Installs what the build needs, builds, runs every test offscreen, then the tests labelled
# xserver again on a private Xvfb at 96 dpi, the benchmark smoke run, and every other script of
# scripts/ and bench/ in a short mode.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
./scripts/xserver-tests.sh
./scripts/bench-smoke.sh
./scripts/scripts-smoke.sh
