#!/usr/bin/env bash
# Counts the instructions (callgrind) that a click on the mouse's tile costs, from the
# click to the drawn device page, on Xvfb with the simulated bus and fresh per-user
# folders; the pointer rests on the tile and the program is idle before the click.
# Prints the count and the costliest functions (inclusive); keeps the callgrind file
# when a path is given.
# Usage: bench/startup/count-click-xvfb.sh [build folder] [callgrind file to keep]
set -euo pipefail
build=$(cd "${1:-"$(dirname "$0")/../../build"}" && pwd)
keep=${2:-}
. "$(dirname "$0")/../../scripts/xvfb.sh"
need_tools Xvfb valgrind callgrind_control xdotool
start_xvfb
work=$(mktemp -d)
program=
trap 'kill $program $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work"/{home,data,config,simbus} && mkdir -m 700 "$work/run"

out="$work/callgrind.out"
env DISPLAY=$display QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/run" HIDUSB_DATA="$work/simbus" HIDUSB_ROSTER= \
  QT_PLUGIN_PATH="$build/bench/startup/plugins" QT_QPA_GENERIC_PLUGINS=kvfirstpaint \
  KV_FIRSTPAINT_CLICK=btn0,Dialog \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$build/stage/KV390X" \
  >/dev/null 2>"$work/stderr" &
program=$!

# The plug-in names the tile's centre once the home page has painted.
while ! grep -q '^kv-click-at' "$work/stderr"; do
  kill -0 $program 2>/dev/null || { echo "the program ended before its first paint:" >&2; tail -3 "$work/stderr" >&2; exit 1; }
  sleep 0.2
done
read -r _ x y < <(grep '^kv-click-at' "$work/stderr")
DISPLAY=$display xdotool mousemove "$x" "$y"
# Idle: no CPU time spent for two seconds in a row.
ticks() { awk '{print $14 + $15}' /proc/$program/stat; }
last=$(ticks)
while sleep 2; now=$(ticks); [ "$now" != "$last" ]; do last=$now; done

callgrind_control -i on $program >/dev/null
DISPLAY=$display xdotool click 1
wait $program || true
program=
grep -q '^kv-page-drawn' "$work/stderr" || { echo "no drawn device page:" >&2; tail -3 "$work/stderr" >&2; exit 1; }
total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
printf 'tile click to drawn device page: %.1f M instructions\n' "$(echo "$total/1000000" | bc -l)"
callgrind_annotate --inclusive=yes "$out" 2>/dev/null | sed -n '/^Ir/,$p' | sed -n '1,45p'
[ -z "$keep" ] || cp "$out" "$keep"
