#!/usr/bin/env bash
# Counts what exec -> first paint costs the program and the plain-widgets probe on
# Xvfb: instructions (callgrind) and resident memory at the first paint (a run
# without valgrind), with the GL integration left to the environment and without it;
# then the program's instructions with 10,000 saved macros against none (no GL integration).
# Usage: bench/startup/count-xvfb.sh [build folder]
# KV_SMOKE=1 (./test.sh) counts the pass without the GL integration only, and 100 macros.
set -euo pipefail
build=$(cd "${1:-"$(dirname "$0")/../../build"}" && pwd)
. "$(dirname "$0")/../../scripts/xvfb.sh"
need_tools Xvfb valgrind
start_xvfb
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

# Runs "$@" with fresh per-user folders (holding $macros saved macros) until the first paint;
# prints its stderr.
macros=0
first_paint() {
  local home i
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home"/{home,data,config,simbus} "$home/data/KV390X/usersetting/MacroPage" && mkdir -m 700 "$home/run"
  for ((i = 0; i < macros; i++)); do
    printf '1\n0x04 1 0\n50ms\n0x04 1 1\n' >"$(printf '%s/Macro %05d.ini' "$home/data/KV390X/usersetting/MacroPage" $i)"
  done
  env DISPLAY=$display QT_QPA_PLATFORM=xcb HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" HIDUSB_DATA="$home/simbus" HIDUSB_ROSTER= \
    QT_PLUGIN_PATH="$build/bench/startup/plugins" QT_QPA_GENERIC_PLUGINS=kvfirstpaint "$@" 2>&1 >/dev/null || true
}

passes=(default none)
[ "${KV_SMOKE:-}" = 1 ] && passes=(none)
for gl in "${passes[@]}"; do
  if [ $gl = none ]; then export QT_XCB_GL_INTEGRATION=none; else unset QT_XCB_GL_INTEGRATION; fi
  declare -A ir kb
  for exe in stage/KV390X bench/bin/startup_probe; do
    out="$work/callgrind.out"
    first_paint valgrind --tool=callgrind --callgrind-out-file="$out" "$build/$exe" >/dev/null
    ir[$exe]=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
    kb[$exe]=$(first_paint "$build/$exe" | awk '/^kv-first-paint/ {print $3}')
    printf '%-24s gl=%-7s instructions %7.1f M  resident %6.1f MB\n' "$exe" "$gl" \
      "$(echo "${ir[$exe]}/1000000" | bc -l)" "$(echo "${kb[$exe]}/1024" | bc -l)"
  done
  printf '%-24s gl=%-7s instructions %7.2f x  resident %6.2f x\n' "program / probe" "$gl" \
    "$(echo "${ir[stage/KV390X]}/${ir[bench/bin/startup_probe]}" | bc -l)" \
    "$(echo "${kb[stage/KV390X]}/${kb[bench/bin/startup_probe]}" | bc -l)"
done

# The macro folder's size costs the start nothing it need not: with many saved macros against none.
export QT_XCB_GL_INTEGRATION=none
many=10000
[ "${KV_SMOKE:-}" = 1 ] && many=100
declare -A at
for macros in 0 $many; do
  out="$work/callgrind.out"
  first_paint valgrind --tool=callgrind --callgrind-out-file="$out" "$build/stage/KV390X" >/dev/null
  at[$macros]=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
  printf '%-24s macros=%-6s instructions %7.1f M\n' stage/KV390X $macros "$(echo "${at[$macros]}/1000000" | bc -l)"
done
printf '%-24s instructions %7.3f x\n' "$many macros / none" "$(echo "${at[$many]}/${at[0]}" | bc -l)"
