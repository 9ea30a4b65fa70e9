#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (Xvfb and a CJK font for the X server
# pass and the screenshots, the translations of Qt's own dialogs, the account wrapper for tests that
# lay out accounts of their own; clang-format, valgrind and strace for the
# short runs of the scripts);
# does nothing when they are there.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qtbase5-dev qtbase5-dev-tools
          libqt5svg5-dev qtbase5-private-dev libssl-dev openssl libbenchmark-dev zlib1g-dev libxtst-dev
          xvfb xauth xdotool fonts-wqy-microhei clang-format valgrind strace qttranslations5-l10n
          libnss-wrapper)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
