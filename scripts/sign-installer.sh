#!/usr/bin/env bash
# Signs a release installer for the program's self-update check: writes <installer>.sig,
# the 64-byte Ed25519 signature (release key) of this message, which covers the file name
# that the update folder lists (and so the version offered) together with the bytes:
#   "KV390X-installer-v1" and one zero byte,
#   the byte length of the file name, 4 bytes, big-endian,
#   the file name (UTF-8),
#   the SHA-512 digest of the installer's bytes (64 bytes).
# Name the file as it will be listed before signing; a renamed installer no longer verifies.
# Usage: scripts/sign-installer.sh <release private key, PEM> <installer>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <private-key.pem> <installer>" >&2
  exit 2
fi
key=$1
installer=$2
name=$(basename -- "$installer")
length=$(printf '%s' "$name" | LC_ALL=C wc -c)
message=$(mktemp)
trap 'rm -f "$message"' EXIT
{
  printf 'KV390X-installer-v1\000'
  printf "$(printf '\\%03o' $((length >> 24 & 255)) $((length >> 16 & 255)) $((length >> 8 & 255)) $((length & 255)))"
  printf '%s' "$name"
  openssl dgst -sha512 -binary "$installer"
} > "$message"
openssl pkeyutl -sign -rawin -inkey "$key" -in "$message" -out "$installer.sig"
