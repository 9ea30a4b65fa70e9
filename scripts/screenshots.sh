#!/usr/bin/env bash
# Renders the README screenshots docs/home.png, docs/dialog.png, docs/firekey.png, docs/macro.png, docs/dormant.png,
# docs/lightmodeset.png, docs/buttons.png, docs/light.png, docs/advanced.png, docs/sensor.png and
# docs/settings.png offscreen, on the default simulated bus, with private per-user folders (English texts).
set -euo pipefail
cd "$(dirname "$0")/.."
# Forms not yet following the language keep their Chinese texts: a CJK font draws them.
if ! dpkg-query -W -f='${Status}' fonts-wqy-microhei 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends fonts-wqy-microhei
fi
./scripts/build.sh KV390X kv_screenshots
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/data" "$private/runtime"
chmod 700 "$private/runtime"
XDG_DATA_HOME="$private/data" XDG_CONFIG_HOME="$private/config" XDG_RUNTIME_DIR="$private/runtime" \
  QT_QPA_PLATFORM=offscreen ./build/tools/bin/kv_screenshots docs
