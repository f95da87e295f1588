#!/usr/bin/env bash
# Installs what the browser build needs when it is missing: Debian's emscripten, the tools that
# unpack Debian source packages, and (with --browser) Chromium for the browser test. Adds deb-src
# entries for the configured Debian mirror, so `apt-get source` can fetch the libraries' sources.
set -euo pipefail
packages=(emscripten dpkg-dev googletest patch python3)
[ "${1:-}" = --browser ] && packages+=(chromium)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sources=/etc/apt/sources.list.d/tessarock-src.sources
updated=no
if [ ! -e "$sources" ] && ! grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The same mirror and suites as the binary packages; only the type differs.
  mirror="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)"
  if [ -z "$mirror" ]; then
    mirror="$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1)"
  fi
  mirror="${mirror:-http://deb.debian.org/debian}"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" | $sudo tee "$sources" >/dev/null
  $sudo apt-get update -qq
  updated=yes
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ "$updated" = yes ] || $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
