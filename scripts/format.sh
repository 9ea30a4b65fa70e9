#!/usr/bin/env bash
# Applies .clang-format to the project's C/C++ sources; with --check it only lists what would change.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run --Werror)
git ls-files -z -- 'src/*' 'hidusb/*' 'tools/*' 'tests/*' 'bench/*' \
    | grep -zE '\.(c|cc|cpp|h|hpp)$' \
    | xargs -0 -r clang-format --style=file "${mode[@]}"
