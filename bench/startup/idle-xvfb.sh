#!/usr/bin/env bash
# What the program costs while nobody uses it: CPU time over a quiet stretch on the
# home page, then on the device page (the tile in the middle of the window clicked),
# on Xvfb with the simulated bus and fresh per-user folders.
# Usage: bench/startup/idle-xvfb.sh [build folder] [seconds per page, default 60]
# KV_SMOKE=1 (./test.sh, with 1 second per page) lets each page settle for 1 second, not 5.
set -euo pipefail
build=$(cd "${1:-"$(dirname "$0")/../../build"}" && pwd)
seconds=${2:-60}
settle=5
[ "${KV_SMOKE:-}" = 1 ] && settle=1
. "$(dirname "$0")/../../scripts/xvfb.sh"
need_tools Xvfb xdotool
start_xvfb
home=$(mktemp -d)
program=
trap 'kill $program $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home"/{home,data,config,simbus} && mkdir -m 700 "$home/run"
env DISPLAY=$display QT_QPA_PLATFORM=xcb HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/run" HIDUSB_DATA="$home/simbus" HIDUSB_ROSTER= "$build/stage/KV390X" >/dev/null 2>&1 &
program=$!

# CPU time of the program (all its threads, ended ones too), in clock ticks.
cpu_ticks() {
  awk '{print $14 + $15}' /proc/$program/stat
}
# Percent of one core over `seconds` of quiet.
idle_cost() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  echo "scale=3; ($after - $before) * 100 / ($seconds * $(getconf CLK_TCK))" | bc
}

window=$(DISPLAY=$display xdotool search --sync --onlyvisible --pid $program --name KV390X | head -n 1)
sleep "$settle"
echo "home page:   $(idle_cost) % of a core"
DISPLAY=$display xdotool mousemove --window "$window" 510 380 click 1
sleep "$settle"
# The firmware notice that opens with the device page.
DISPLAY=$display xdotool key Escape
sleep "$settle"
echo "device page: $(idle_cost) % of a core"
