#!/usr/bin/env bash
# Runs one test program: the command is the arguments. Its test sets the offscreen
# platform; with KV_TEST_XSERVER=1 (the X server pass, scripts/xserver-tests.sh) it runs
# instead under the xcb platform on an Xvfb of its own at 96 dpi, so that no two tests
# share a display, the keyboard focus or the pointer.
# A test whose home is not a folder of the build tree (tests/CMakeLists.txt gives each one
# its own) is not run: Qt's file dialogs open there, and nothing a test does may reach the
# user's real home.
set -euo pipefail
build=$(cd "$(dirname "$1")/../.." && pwd -P)
home=$(cd "${HOME:-/}" 2>/dev/null && pwd -P || true)
case "$home/" in
  "$build"/*) ;;
  *) echo "run-test.sh: HOME (${HOME:-unset}) is not a folder of the build tree $build; not run" >&2
     exit 1 ;;
esac
[ "${KV_TEST_XSERVER:-}" = 1 ] || exec "$@"
. "$(dirname "$0")/../scripts/xvfb.sh"
start_xvfb
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
QT_QPA_PLATFORM=xcb DISPLAY=$display "$@"
