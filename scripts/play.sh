#!/usr/bin/env bash
# Builds the game with its data (nothing else: no tests, benchmarks or tools) and starts it.
# Device options (see --help) pass through, e.g.
#   scripts/play.sh --size 176x220 --smartphone --scale 3
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh" play
# A build folder that exists is left as it is configured (the test command's has the tests too);
# ninja configures it again by itself when the build files changed.
if [ ! -f "$top/build/build.ninja" ]; then
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSAROCK_TESTS=OFF -DTESSAROCK_BENCH=OFF -DTESSAROCK_SERVER=OFF >/dev/null
fi
ninja -C "$top/build" --quiet tessarock tessarock_data
exec "$top/build/Tessarock/tessarock" "$@"
