#!/usr/bin/env bash
# Sanitizer runs of the test suite:
#   asan  AddressSanitizer + UndefinedBehaviorSanitizer build in ./build-asan, the whole suite;
#   tsan  ThreadSanitizer build in ./build-tsan, the tests that carry the CTest label "threaded"
#         (every test where the device library's threads run), with tests/tsan.supp.
# Usage: scripts/sanitize.sh [--check] [asan|tsan]...   (both when none is named)
# --check (./test.sh) builds and runs nothing: it configures the named builds and checks that
# each has tests to run (and the suppressions file), as a quick sign that the script still works.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(asan tsan)
for step in "${steps[@]}"; do
  case "$step" in
    asan | tsan) ;;
    *) echo "usage: $0 [--check] [asan|tsan]..." >&2; exit 2 ;;
  esac
done
./scripts/setup.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export QT_QPA_PLATFORM=offscreen

configure() {   # folder, sanitizer flags
  local flags="$2 -fno-omit-frame-pointer -g"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2"
}

run_asan() {
  configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined"
  if [ $check = 1 ]; then
    ctest --test-dir build-asan -N | grep -q '^Total Tests: [1-9]' || { echo "asan: no tests" >&2; exit 1; }
    echo "asan: configured"
    return
  fi
  cmake --build build-asan -j "$jobs"
  # Leaks are not looked for: Qt keeps its own singletons to the end of the process.
  # No signal stacks of ASan's own: the crash handler's tests look at threads without one.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:use_sigaltstack=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
}

run_tsan() {
  configure build-tsan "-fsanitize=thread"
  # Only the labelled test programs (and what they need) are built.
  local targets=()
  while read -r name; do targets+=(--target "$name"); done < <(
    ctest --test-dir build-tsan -N -L '^threaded$' | sed -n 's/^ *Test *#[0-9]*: *//p')
  [ ${#targets[@]} -gt 0 ] || { echo "no test carries the label threaded" >&2; exit 1; }
  if [ $check = 1 ]; then
    [ -f tests/tsan.supp ] || { echo "tests/tsan.supp is missing" >&2; exit 1; }
    # Every labelled test is a target of its own name, as the build line below expects.
    ninja -C build-tsan -t targets all | cut -d: -f1 >build-tsan/targets.txt
    for t in "${targets[@]}"; do
      [ "$t" = --target ] || grep -qx "$t" build-tsan/targets.txt || { echo "tsan: no target $t" >&2; exit 1; }
    done
    echo "tsan: configured, $((${#targets[@]} / 2)) labelled tests"
    return
  fi
  cmake --build build-tsan -j "$jobs" "${targets[@]}"
  # Qt is not built with ThreadSanitizer: the accesses its own code makes are not looked at.
  local options="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
  TSAN_OPTIONS="$options:suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 900 --no-tests=error -L '^threaded$'
}

for step in "${steps[@]}"; do
  "run_$step"
done
