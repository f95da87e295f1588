#!/usr/bin/env bash
# Fetches Debian's source packages of the web build's libraries (bookworm's versions), compiles
# them with emcc and prints the folder they are installed in. The result is kept in a cache
# outside the source tree, one folder per set of versions, toolchain and build description, so
# only the first run on a machine pays for it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TESSAROCK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tessarock-web}"
jobs="${TESSAROCK_JOBS:-$(nproc)}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Asked for by suite: the security archive's newer versions are not always served as sources.
packages=(libsdl2/bookworm libmikmod/bookworm libpng1.6/bookworm libjpeg-turbo/bookworm zlib/bookworm
          benchmark/bookworm)
uris="$(apt-get source --print-uris -qq "${packages[@]}" 2>/dev/null)" || {
  echo "web_libraries: apt-get cannot name the source packages (is there a deb-src entry? scripts/web_setup.sh adds one)" >&2
  exit 1
}
dscs="$(printf '%s\n' "$uris" | awk '{print $2}' | grep '\.dsc$' | sort)"
[ "$(printf '%s\n' "$dscs" | wc -l)" -eq "${#packages[@]}" ] || { echo "web_libraries: missing source packages" >&2; exit 1; }
gtest_version="$(dpkg-query -W -f='${Version}' googletest)"
key="$( { printf '%s\n' "$dscs"; echo "googletest $gtest_version"; emcc --version | head -n 1;
          cat "$top/cmake/web_libraries/CMakeLists.txt" "$top"/cmake/web_libraries/*.patch; } | sha256sum | cut -c1-16)"
folder="$cache/$key"
prefix="$folder/prefix"
if [ -e "$prefix/done" ]; then
  echo "web libraries: cached in $folder" >&2
  printf '%s\n' "$prefix"
  exit 0
fi

rm -rf "$folder"
mkdir -p "$folder/src"
start=$(date +%s)
(
  cd "$folder/src"
  apt-get source -qq --download-only "${packages[@]}" >/dev/null 2>&1 || apt-get source -qq --download-only "${packages[@]}" >&2
  for dsc in *.dsc; do
    # Debian's archive keys are not in a user's keyring; apt already checked the files' hashes.
    dpkg-source -x "$dsc" >>../unpack.log 2>&1 || { cat ../unpack.log >&2; exit 1; }
  done
)
fetched=$(date +%s)
source_of() { find "$folder/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }
toolchain="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake"
cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -S "$top/cmake/web_libraries" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL2_SOURCE="$(source_of libsdl2)" -DMIKMOD_SOURCE="$(source_of libmikmod)" \
  -DPNG_SOURCE="$(source_of libpng1.6)" -DJPEG_SOURCE="$(source_of libjpeg-turbo)" -DZLIB_SOURCE="$(source_of zlib)" \
  -DBENCHMARK_SOURCE="$(source_of benchmark)" -DGTEST_SOURCE=/usr/src/googletest >"$folder/configure.log" 2>&1 ||
  { cat "$folder/configure.log" >&2; exit 1; }
ninja -C "$folder/build" -j "$jobs" install >"$folder/build.log" 2>&1 || { tail -n 40 "$folder/build.log" >&2; exit 1; }
touch "$prefix/done"
end=$(date +%s)
printf '%s\n' "$dscs" >"$prefix/sources.txt"
echo "web libraries: fetched in $((fetched - start)) s, built in $((end - fetched)) s into $folder" >&2
printf '%s\n' "$prefix"
