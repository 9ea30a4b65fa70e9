#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the program on the simulated bus.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh KV390X
exec ./build/stage/KV390X "$@"
