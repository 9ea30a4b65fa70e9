#!/usr/bin/env bash
# Builds the test tst_e2e_walk and runs its random walk of user actions through the whole
# program for SECONDS (20 by default) from SEED (a new one when none is given), offscreen with
# folders of its own; the walk prints its seed first, so that a fault it finds can be replayed.
# BUILD names another build folder of the project (build-asan of scripts/sanitize.sh, say).
# Usage: scripts/walk.sh [SECONDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
case "$seconds$seed" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS] [SEED]" >&2; exit 2 ;;
esac
build=${BUILD:-build}
if [ "$build" = build ]; then
  ./scripts/build.sh tst_e2e_walk
else
  cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target tst_e2e_walk
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/home" "$home/data" "$home/config" "$home/run"
chmod 700 "$home/run"
# On a sanitizer build, leaks are not looked for, as in scripts/sanitize.sh: Qt keeps its own
# singletons (the offscreen screen among them) to the end of the process.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# QtTest's own limit on the test function: the walk's time and the program's start and end.
QT_QPA_PLATFORM=offscreen HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/run" HIDUSB_DATA="$home/simbus" HIDUSB_ROSTER= \
  QTEST_FUNCTION_TIMEOUT=$(((seconds + 300) * 1000)) KV_WALK_SECONDS="$seconds" KV_WALK_SEED="$seed" \
  "$build/tests/bin/tst_e2e_walk"
