#!/usr/bin/env bash
# Counts the system calls of the program's first seconds (all its threads: the device page's
# build after the start, with its listing of the macro folder, and the search of the per-user
# folder) with 10,000 saved macros of mode 0644, and of mode 0664 in the user's private group
# (as files copied under a umask of 002 are), offscreen, by strace -f -c. Prints the total and
# the calls that grow with the macro folder.
# Usage: bench/startup/count-syscalls.sh [build folder] [seconds]
# KV_SMOKE=1 (./test.sh) runs 100 macros for 3 seconds.
set -euo pipefail
build=$(cd "${1:-"$(dirname "$0")/../../build"}" && pwd)
seconds=${2:-10}
. "$(dirname "$0")/../../scripts/xvfb.sh"
need_tools strace
macros=10000
if [ "${KV_SMOKE:-}" = 1 ]; then
  macros=100
  seconds=3
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for mode in 0644 0664; do
  home=$(mktemp -d "$work/home.XXXXXX")
  folder="$home/data/KV390X/usersetting/MacroPage"
  mkdir -p "$home"/{home,data,config,simbus} "$folder" && mkdir -m 700 "$home/run"
  awk -v folder="$folder" -v macros=$macros 'BEGIN {
    for (i = 0; i < macros; i++) {
      file = sprintf("%s/Macro %05d.ini", folder, i)
      printf "1\n0x04 1 0\n50ms\n0x04 1 1\n" >file
      close(file)
    } }'
  find "$folder" -name '*.ini' -exec chmod "$mode" {} +
  out="$work/strace.$mode"
  env QT_QPA_PLATFORM=offscreen HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" HIDUSB_DATA="$home/simbus" HIDUSB_ROSTER= \
    timeout -s TERM "$seconds" strace -f -c -o "$out" "$build/stage/KV390X" >/dev/null 2>&1 || true
  total=$(awk '$NF == "total" {print $4}' "$out")
  calls=$(awk '$NF ~ /^(newfstatat|lstat|statx|geteuid|lgetxattr|getxattr|openat|read)$/ {
    printf "%s%s %s", sep, $NF, $4; sep = ", " }' "$out")
  printf 'mode %s, %d macros, first %d s: %d system calls (%s)\n' "$mode" "$macros" "$seconds" "$total" "$calls"
done
