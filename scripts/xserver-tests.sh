#!/usr/bin/env bash
# The X server pass: every test labelled xserver runs again under the xcb platform, each
# on a private Xvfb at 96 dpi, where Qt polishes, scales and picks fonts as on a desktop.
# Fails with a message when Xvfb is missing or cannot start; never skips.
# Usage: scripts/xserver-tests.sh [more ctest options]   (after ./scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xvfb.sh
# One server up and down first, so that a machine without a working Xvfb fails here
# with one clear message rather than in every test.
start_xvfb
kill "$xvfb"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cd build
KV_TEST_XSERVER=1 ctest -L '^xserver$' --no-tests=error --output-on-failure -j "$jobs" --timeout 300 "$@"
