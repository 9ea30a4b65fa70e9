# Sourced by the X server test pass, the screenshots and the start-up benchmarks.

# Ends the script quietly (exit 0) unless every named tool is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is not installed; skipped"; exit 0; }
  done
}

# Starts Xvfb on a display it finds free and waits until it accepts clients; sets
# `display` and `xvfb` (its pid). The socket file alone is no sign of that: it
# appears before the server listens, and a client that connects then fails.
# At 96 dpi, a desktop's usual resolution, no font is scaled for the screen;
# KV_XVFB_DPI sets another. Ends the script (exit 1) with a message when Xvfb
# is missing or does not come up.
start_xvfb() {
  local ready
  if ! command -v Xvfb >/dev/null; then
    echo "$(basename "$0"): Xvfb is not installed (./scripts/setup.sh installs it)" >&2
    exit 1
  fi
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi "${KV_XVFB_DPI:-96}" -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  display=:$(head -n 1 "$ready")
  rm -f "$ready"
  if [ "$display" = : ]; then
    kill "$xvfb" 2>/dev/null || true
    echo "$(basename "$0"): Xvfb did not start" >&2
    exit 1
  fi
}
