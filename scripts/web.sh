#!/usr/bin/env bash
# Builds Tessarock for the browser and serves it on http://127.0.0.1:8000/.
#   scripts/web.sh               build, then serve build-web/site/ until Ctrl-C
#   scripts/web.sh --build-only  build build-web/site/ and stop (a plain folder: any static server
#                                can serve it, the .gz beside each file for browsers that take gzip)
# The libraries come from Debian's own source packages, compiled with Debian's emscripten into a
# cache outside the source tree (TESSAROCK_WEB_CACHE, default ~/.cache/tessarock-web), one folder
# per set of versions, so later runs reuse them. The game's data is painted by the native build.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
mode="serve"
case "${1:-}" in
  "") ;;
  --build-only) mode="build" ;;
  --tests) mode="tests" ;;  # also the web test suites and benchmarks (scripts/test.sh)
  *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac
jobs="${TESSAROCK_JOBS:-$(nproc)}"

"$top/scripts/setup.sh"
if [ "$mode" = tests ]; then
  "$top/scripts/web_setup.sh" --browser
else
  "$top/scripts/web_setup.sh"
fi
# Debian's emscripten runs its JavaScript tools with the node on PATH, which must find Debian's
# node modules; and node 18 and later would fetch() the .wasm by its file name unless told not to.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
node_cmd="$(command -v node);--no-experimental-fetch"
# emcmake would set node's flags for its own node version; the toolchain file is given directly.
toolchain="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake"

prefix="$("$top/scripts/web_libraries.sh")"

echo "=== native build (the artwork generator paints the data) ==="
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" -j "$jobs" tessarock_artwork tessarock_data

echo "=== web build (emcc) ==="
build_tests=OFF
[ "$mode" = tests ] && build_tests=ON
cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -S "$top" -B "$top/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSAROCK_WEB_PREFIX="$prefix" -DTESSAROCK_ARTWORK_TOOL="$top/build/tools/artwork/tessarock_artwork" \
  -DTESSAROCK_WEB_TESTS="$build_tests" -DTESSAROCK_BENCH="$build_tests" -DTESSAROCK_FUZZ=OFF \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$node_cmd" >/dev/null
if [ "$mode" = tests ]; then
  ninja -C "$top/build-web" -j "$jobs"
else
  ninja -C "$top/build-web" -j "$jobs" tessarock tessarock_site
fi
site="$top/build-web/site"
echo "site: $site ($(cd "$site" && ls | tr '\n' ' '))"

case "$mode" in
  build|tests) exit 0 ;;
esac
echo "Tessarock is served on http://127.0.0.1:8000/ (Ctrl-C ends it)"
exec python3 "$top/scripts/site_server.py" "$site" 8000
