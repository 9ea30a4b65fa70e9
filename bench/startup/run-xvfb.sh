#!/usr/bin/env bash
# Measures exec -> first paint of the program against the plain-widgets probe on a
# real X server (Xvfb), where the windowing system's GL integration can load.
# Usage: bench/startup/run-xvfb.sh [build folder] [benchmark options...]
# Skips (exit 0) when Xvfb is not installed (apt-get install xvfb).
set -euo pipefail
build=${1:-"$(dirname "$0")/../../build"}
shift || true
if ! command -v Xvfb >/dev/null; then
  echo "run-xvfb.sh: Xvfb is not installed; skipped"
  exit 0
fi
display=:$((90 + RANDOM % 100))
# At 96 dpi, a desktop's usual resolution, no font is scaled for the screen.
Xvfb "$display" -screen 0 1920x1080x24 -dpi "${KV_XVFB_DPI:-96}" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/bin/bench_startup" --benchmark_min_time=5 "$@"
