#!/usr/bin/env bash
# Runs every benchmark once, as a smoke check only: no timing is judged.
set -euo pipefail
cd "$(dirname "$0")/../build"
export QT_QPA_PLATFORM=offscreen
# A home and per-user folders of the build tree: no benchmark reaches the user's real ones.
home=$PWD/benchhome
rm -rf "$home" && mkdir -p "$home"/{home,data,config,simbus} && mkdir -m 700 "$home/run"
export HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
  HIDUSB_DATA="$home/simbus"
# The short mode (KV_SMOKE=1): a benchmark that builds a large file builds a smaller one.
export KV_SMOKE=1
shopt -s nullglob
for b in bench/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.01 >/dev/null
done

# A click needs an X server: the start-up benchmark's tile click case runs on a private
# Xvfb where one can start, and says plainly why it did not run elsewhere.
echo "== bench_startup tile click on Xvfb"
if ! command -v Xvfb >/dev/null; then
  echo "not run: Xvfb is not installed (apt-get install xvfb)"
elif ! out=$(../bench/startup/run-xvfb.sh . --benchmark_filter=TileClick \
  --benchmark_min_time=0.01 2>&1); then
  if grep -q "Xvfb did not start" <<<"$out"; then
    echo "not run: Xvfb did not start on this machine"
  else
    echo "$out"
    exit 1
  fi
elif grep -q "ERROR OCCURRED" <<<"$out"; then
  echo "$out"
  exit 1
else
  grep '^BM_TileClick' <<<"$out"
fi
