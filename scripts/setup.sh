#!/usr/bin/env bash
# Installs the Debian packages the game needs, when they are missing.
#   scripts/setup.sh         everything: build, test, benchmark, fuzz, install and package
#   scripts/setup.sh play    only what building and running the game needs
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libmikmod-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libfreetype-dev fonts-dejavu-core
  libcurl4-openssl-dev nlohmann-json3-dev
)
if [ "${1:-all}" != "play" ]; then
  packages+=(
    clang libclang-rt-14-dev clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils appstream dpkg-dev file lintian
    libboost-dev libsqlite3-dev libpq-dev libssl-dev nlohmann-json3-dev postgresql-15 libcpp-httplib-dev
    xvfb xdotool x11-utils strace
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
