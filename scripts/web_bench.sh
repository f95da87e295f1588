#!/usr/bin/env bash
# The whole-frame benchmarks natively and compiled with emcc under node, one after the other on
# this machine, and the cost of each web frame as a multiple of the native one. Needs the native
# build with benchmarks (build/) and the web build with its tests (scripts/web.sh --tests).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
native="$top/build/bench/bench_frames"
web="$top/build-web/bench/bench_frames.js"
for f in "$native" "$web"; do
  [ -e "$f" ] || { echo "web_bench: $f is not built" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$native" --benchmark_format=json >"$out/native.json" 2>/dev/null
(cd "$(dirname "$web")" && node --no-experimental-fetch "$web" --benchmark_format=json >"$out/web.json" 2>/dev/null)
python3 - "$out/native.json" "$out/web.json" <<'PY'
import json, sys
native, web = ({b["name"]: b["real_time"] for b in json.load(open(p))["benchmarks"]} for p in sys.argv[1:3])
print("%-58s %10s %10s %6s" % ("benchmark (ms a frame)", "native", "web", "web/x"))
for name, t in native.items():
    if name in web:
        print("%-58s %10.4f %10.4f %6.2f" % (name, t, web[name], web[name] / t))
PY
