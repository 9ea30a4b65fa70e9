#!/usr/bin/env bash
# What the program costs while nobody uses it: CPU time over a quiet stretch on the
# home page, then on the device page (the tile in the middle of the window clicked),
# on Xvfb with the simulated bus and fresh per-user folders.
# Usage: bench/startup/idle-xvfb.sh [build folder] [seconds per page, default 60]
set -euo pipefail
build=$(cd "${1:-"$(dirname "$0")/../../build"}" && pwd)
seconds=${2:-60}
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "idle-xvfb.sh: $tool is not installed; skipped"; exit 0; }
done
display=:$((90 + RANDOM % 100))
# At 96 dpi, a desktop's usual resolution, no font is scaled for the screen.
Xvfb "$display" -screen 0 1920x1080x24 -dpi "${KV_XVFB_DPI:-96}" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
program=
trap 'kill $program $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
mkdir -p "$home"/{data,config,simbus} && mkdir -m 700 "$home/run"
env DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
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
sleep 5
echo "home page:   $(idle_cost) % of a core"
DISPLAY=$display xdotool mousemove --window "$window" 510 380 click 1
sleep 5
# The firmware notice that opens with the device page.
DISPLAY=$display xdotool key Escape
sleep 2
echo "device page: $(idle_cost) % of a core"
