#!/usr/bin/env bash
# Runs every script of scripts/ and bench/ that ./test.sh does not run otherwise, each in a short
# mode, so that none breaks unseen (after ./scripts/build.sh). Each writes only into build
# folders and temporary ones; docs/ is never touched. Fails with the script's output when one
# fails or does not print what it should.
# (sign-installer.sh is run and its signature verified by the test tst_platform_installerverifier.)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# step <name> <what its output must hold (extended regex)> <command or function...>
# A step that hangs is ended after 5 minutes (with what it started) and fails.
step() {
  local name=$1 expect=$2 start=$SECONDS
  shift 2
  if timeout -k 10 300 bash -c '"$@"' "$name" "$@" >"$work/$name.log" 2>&1 \
      && grep -qE "$expect" "$work/$name.log"; then
    echo "ok   $name ($((SECONDS - start)) s)"
  else
    echo "FAIL $name: $*" >&2
    tail -n 40 "$work/$name.log" >&2
    exit 1
  fi
}

format_check() {
  ./scripts/format.sh --check && echo formatted
}

fuzz_unknown() {
  local status=0
  ./scripts/fuzz.sh 1 no_such_harness || status=$?
  echo "exit $status"
}

# The screenshots, rendered into a temporary folder: one non-empty picture for each in docs/.
shots() {
  ./scripts/screenshots.sh "$work/shots"
  local picture
  for picture in docs/*.png; do
    [ -s "$work/shots/$(basename "$picture")" ] || { echo "missing: $(basename "$picture")"; return 1; }
  done
  echo "pictures: $(ls "$work/shots" | wc -l)"
}

export work
export -f format_check fuzz_unknown shots
step format '^formatted$' format_check
step sanitize 'tsan: configured' ./scripts/sanitize.sh --check
# A real fuzz run of a second for the harnesses of the device library's parsers, whose clang build is
# small (all of them need the whole program built again with clang: minutes); a misspelled name ends with 2.
step fuzz 'no faults found in 3 harnesses' ./scripts/fuzz.sh 1 flashcodec roster devicememory
step fuzz-unknown '^exit 2$' fuzz_unknown
step screenshots '^pictures: ' shots
step walk '^walk of [0-9]+ steps' ./scripts/walk.sh 3 1
export KV_SMOKE=1
step count-xvfb '^program / probe +gl=none' bench/startup/count-xvfb.sh build
step count-click-xvfb '^tile click to drawn device page: ' bench/startup/count-click-xvfb.sh build
step idle-xvfb '^device page: ' bench/startup/idle-xvfb.sh build 1
step count-syscalls '^mode 0664, [0-9]+ macros' bench/startup/count-syscalls.sh build
