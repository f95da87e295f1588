#!/usr/bin/env bash
# The whole test run: a normal build (g++) and a sanitizer build (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libFuzzer targets), the full CTest suite in both, a Release
# build (g++ -O3) that is only built, then every fuzz target for a fixed time. Any failure fails
# the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${TESSAROCK_JOBS:-$(nproc)}"
fuzz_seconds="${TESSAROCK_FUZZ_SECONDS:-60}"

"$top/scripts/setup.sh"

echo "=== formatting ==="
"$top/scripts/check_format.sh"

echo "=== normal build (g++) ==="
CC=gcc CXX=g++ cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSAROCK_TESTS=ON -DTESSAROCK_BENCH=ON >/dev/null
ninja -C "$top/build" -j "$jobs"
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure | tee "$top/build/ctest.log"

# What packagers build: -O3 and no debug information, where g++ warns of other things. Built
# whole (game, tests, benchmarks) so every warning fails here; the suite has run above.
echo "=== release build (g++ -O3, built only) ==="
CC=gcc CXX=g++ cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSAROCK_TESTS=ON -DTESSAROCK_BENCH=ON >/dev/null
ninja -C "$top/build-release" -j "$jobs"

echo "=== sanitizer build (clang, ASan + UBSan) ==="
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSAROCK_SANITIZE=ON -DTESSAROCK_FUZZ=ON -DTESSAROCK_BENCH=OFF >/dev/null
ninja -C "$top/build-asan" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks made and kept by the system's own libraries (D-Bus, Mesa, X, audio) are not the game's;
# any leak allocated through our code or SDL still fails the run.
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure | tee "$top/build-asan/ctest.log"

echo "=== fuzzing, ${fuzz_seconds} s a target ==="
shopt -s nullglob
status=0
for fuzzer in "$top"/build-asan/fuzz/fuzz_*; do
  name="$(basename "$fuzzer")"
  case "$name" in *_seeds) continue ;; esac
  [ -x "$fuzzer" ] || continue
  corpus="$top/build-asan/fuzz-corpus/$name"
  rm -rf "$corpus" && mkdir -p "$corpus"
  if [ -x "${fuzzer}_seeds" ]; then
    "${fuzzer}_seeds" "$corpus"
  fi
  echo "--- $name"
  if ! (cd "$top/build-asan/fuzz" && "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" 2>"$top/build-asan/fuzz/$name.log"); then
    echo "$name FAILED; its log:"
    tail -n 60 "$top/build-asan/fuzz/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$top/build-asan/fuzz/$name.log" || true
  fi
done
[ "$status" -eq 0 ] || exit "$status"

echo "=== web build (emcc), its suites under node, the game in headless Chromium ==="
"$top/scripts/web.sh" --tests
ctest --test-dir "$top/build-web" -j "$jobs" --output-on-failure | tee "$top/build-web/ctest.log"
echo "Not built for the web:"
sed 's/^/  /' "$top/build-web/skipped_tests.txt"
# The browser test compares the page's pictures with the native headless screenshots.
ninja -C "$top/build" screens >/dev/null
python3 -u "$top/tests/web/browser_test.py" "$top/build-web/site" "$top/build/screens" | tee "$top/build-web/browser.log"
# The same site served by tessarock-server, under its Content-Security-Policy.
python3 -u "$top/tests/server/server_browser_test.py" "$top/build/server/tessarock-server" "$top/build-web/site" \
  "$top/build/tests/server/server_today_replay" |
  tee "$top/build-web/server_browser.log"

total=0
for log in "$top/build/ctest.log" "$top/build-asan/ctest.log" "$top/build-web/ctest.log"; do
  n="$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)"
  total=$((total + ${n:-0}))
done
browser="$(sed -n 's/^browser: \([0-9]*\) passed.*/\1/p' "$top/build-web/browser.log" | tail -n 1)"
total=$((total + ${browser:-0}))
server_browser="$(sed -n 's/^server browser: \([0-9]*\) passed.*/\1/p' "$top/build-web/server_browser.log" | tail -n 1)"
total=$((total + ${server_browser:-0}))
echo "all builds, tests and fuzz targets passed"
echo "ctest: ${total} passed, 0 failed"
