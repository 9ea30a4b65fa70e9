#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz/ as libFuzzer targets with clang (with AddressSanitizer
# and UndefinedBehaviorSanitizer) into ./build-fuzz and runs each for SECONDS, starting from its
# seed corpus. New inputs are kept in build-fuzz/corpus/<harness>/, faults in
# build-fuzz/crashes/<harness>/ (replay one with: build-fuzz/tests/bin/fuzz_<harness> <file>).
# Usage: scripts/fuzz.sh [SECONDS] [harness...]   (60 seconds and every harness by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS] [harness...]" >&2; exit 2 ;;
esac
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    harnesses+=("${name#fuzz_}")
  done
fi
# A misspelled name is a missing harness (exit 2), never a fault found (exit 1).
for h in "${harnesses[@]}"; do
  if [ ! -f "tests/fuzz/fuzz_$h.cpp" ]; then
    echo "no harness named $h; the harnesses are:" $(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//') >&2
    exit 2
  fi
done
./scripts/setup.sh

# clang and its libFuzzer runtime, installed here because only fuzzing needs them.
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
probe() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null >/dev/null 2>&1
}
if ! command -v clang++ >/dev/null || ! probe; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends clang
  probe || $sudo apt-get install -y -qq --no-install-recommends \
    "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKV_LIBFUZZER=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
targets=()
for h in "${harnesses[@]}"; do targets+=(--target "fuzz_$h"); done
cmake --build build-fuzz -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" "${targets[@]}"

# Private folders, as the tests have, so that nothing touches the real home or per-user folder.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/run" HIDUSB_DATA="$home/simbus" HIDUSB_ROSTER=
mkdir -p "$home/home" "$home/data" "$home/config" "$home/run" && chmod 700 "$home/run"
# Leaks are not looked for: Qt 5.15's own JSON parser leaks on duplicate keys, and Qt's
# uninstrumented frames cannot be told apart from ours.
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

# The harnesses are built with the test programs, not into the program's stage folder.
bin=build-fuzz/tests/bin
missing=()
failed=()
for h in "${harnesses[@]}"; do
  if [ ! -x "$bin/fuzz_$h" ]; then
    echo "== fuzz_$h: harness missing ($bin/fuzz_$h was not built)" >&2
    missing+=("$h")
    continue
  fi
  mkdir -p "build-fuzz/corpus/$h" "build-fuzz/crashes/$h"
  echo "== fuzz_$h for ${seconds}s"
  if ! "$bin/fuzz_$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$h/" "build-fuzz/corpus/$h" "tests/fuzz/corpus/$h"; then
    failed+=("$h")
  fi
done
status=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "harnesses missing: ${missing[*]}" >&2
  status=2
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "faults found by: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "no faults found in ${#harnesses[@]} harnesses"
exit $status
