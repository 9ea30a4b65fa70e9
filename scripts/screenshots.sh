#!/usr/bin/env bash
# Renders the README screenshots home.png, dialog.png, firekey.png, macro.png, dormant.png, lightmodeset.png,
# buttons.png, light.png, advanced.png, sensor.png and settings.png into docs/ (or the folder given) under the
# xcb platform on a private Xvfb at 96 dpi, as a desktop user sees them, on a simulated bus of its own (the
# default devices, whatever the caller's HIDUSB_DATA and HIDUSB_ROSTER say), with private per-user folders
# (English texts).
# Installs (apt-get) the Debian packages it needs when they are missing: xvfb for the X server and
# fonts-wqy-microhei, a CJK font for the forms that do not follow the language yet and keep Chinese texts.
# Usage: scripts/screenshots.sh [folder]   (docs by default)
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in xvfb fonts-wqy-microhei; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
folder=$(realpath -m -- "${1:-docs}")
mkdir -p "$folder"
./scripts/build.sh KV390X kv_screenshots
. scripts/xvfb.sh
start_xvfb
private=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$private"' EXIT
mkdir -p "$private/home" "$private/data" "$private/runtime" "$private/simbus"
chmod 700 "$private/runtime"
env -u HIDUSB_ROSTER HOME="$private/home" HIDUSB_DATA="$private/simbus" \
  XDG_DATA_HOME="$private/data" XDG_CONFIG_HOME="$private/config" XDG_RUNTIME_DIR="$private/runtime" \
  DISPLAY="$display" QT_QPA_PLATFORM=xcb ./build/tools/bin/kv_screenshots "$folder"
