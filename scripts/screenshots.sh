#!/usr/bin/env bash
# Renders the README screenshots docs/home.png, docs/dialog.png, docs/firekey.png, docs/macro.png, docs/dormant.png,
# docs/lightmodeset.png, docs/buttons.png, docs/light.png, docs/advanced.png, docs/sensor.png and
# docs/settings.png under the xcb platform on a private Xvfb at 96 dpi, as a desktop user sees them, on the
# default simulated bus, with private per-user folders (English texts).
# Installs (apt-get) the Debian packages it needs when they are missing: xvfb for the X server and
# fonts-wqy-microhei, a CJK font for the forms that do not follow the language yet and keep Chinese texts.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in xvfb fonts-wqy-microhei; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
./scripts/build.sh KV390X kv_screenshots
. scripts/xvfb.sh
start_xvfb
private=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$private"' EXIT
mkdir -p "$private/data" "$private/runtime"
chmod 700 "$private/runtime"
XDG_DATA_HOME="$private/data" XDG_CONFIG_HOME="$private/config" XDG_RUNTIME_DIR="$private/runtime" \
  DISPLAY=$display QT_QPA_PLATFORM=xcb ./build/tools/bin/kv_screenshots docs
