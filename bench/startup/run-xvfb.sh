#!/usr/bin/env bash
# Measures exec -> first paint of the program against the plain-widgets probe on a
# real X server (Xvfb), where the windowing system's GL integration can load.
# Usage: bench/startup/run-xvfb.sh [build folder] [benchmark options...]
# Skips (exit 0) when Xvfb is not installed (apt-get install xvfb).
set -euo pipefail
build=${1:-"$(dirname "$0")/../../build"}
shift || true
. "$(dirname "$0")/../../scripts/xvfb.sh"
need_tools Xvfb
start_xvfb
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
# Each launch has its own folders; the benchmark itself has a home of its own too.
HOME="$work" DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/bin/bench_startup" --benchmark_min_time=5 "$@"
