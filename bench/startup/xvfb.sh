# Sourced by the start-up scripts.

# Ends the script quietly (exit 0) unless every named tool is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is not installed; skipped"; exit 0; }
  done
}

# Starts Xvfb on a free display and waits for it; sets `display` and `xvfb` (its pid).
# At 96 dpi, a desktop's usual resolution, no font is scaled for the screen;
# KV_XVFB_DPI sets another.
start_xvfb() {
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1920x1080x24 -dpi "${KV_XVFB_DPI:-96}" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
}
