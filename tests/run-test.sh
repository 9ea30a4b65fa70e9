#!/usr/bin/env bash
# Runs one test program: the command is the arguments. Its test sets the offscreen
# platform; with KV_TEST_XSERVER=1 (the X server pass, scripts/xserver-tests.sh) it runs
# instead under the xcb platform on an Xvfb of its own at 96 dpi, so that no two tests
# share a display, the keyboard focus or the pointer.
set -euo pipefail
[ "${KV_TEST_XSERVER:-}" = 1 ] || exec "$@"
. "$(dirname "$0")/../scripts/xvfb.sh"
start_xvfb
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
QT_QPA_PLATFORM=xcb DISPLAY=$display "$@"
