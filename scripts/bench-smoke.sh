#!/usr/bin/env bash
# Runs every benchmark once, as a smoke check only: no timing is judged.
set -euo pipefail
cd "$(dirname "$0")/../build"
export QT_QPA_PLATFORM=offscreen
shopt -s nullglob
for b in bench/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.01 >/dev/null
done
