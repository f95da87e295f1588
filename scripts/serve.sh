#!/usr/bin/env bash
# Builds the web edition's site and tessarock-server, and serves both on http://127.0.0.1:8000/
# with the embedded database (an SQLite file in $XDG_DATA_HOME/tessarock-server/) until Ctrl-C.
# Every option goes on to the server:
#   scripts/serve.sh --listen 127.0.0.1:9000
#   scripts/serve.sh --database postgresql://user@host/tessarock
# (scripts/web.sh --build-only writes the same site for a plain static host.)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${TESSAROCK_JOBS:-$(nproc)}"

TESSAROCK_JOBS="$jobs" "$top/scripts/web.sh" --build-only
echo "=== tessarock-server ==="
ninja -C "$top/build" -j "$jobs" tessarock-server
exec "$top/build/server/tessarock-server" --site "$top/build-web/site" "$@"
