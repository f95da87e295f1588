#!/usr/bin/env bash
# Builds the game with its data and starts it. Device options (see --help) pass through, e.g.
#   scripts/play.sh --size 176x220 --smartphone --scale 3
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build"
exec "$top/build/Tessarock/tessarock" "$@"
