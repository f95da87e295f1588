#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what the repository's .clang-format makes of
# it (Debian's clang-format). `scripts/check_format.sh --fix` formats them in place instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.cc')
if [ "${1:-}" = --fix ]; then
  clang-format -i -- "${files[@]}"
  exit 0
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run --Werror -- "${files[@]}" 2>"$log"; then
  echo "These files differ from .clang-format (scripts/check_format.sh --fix formats them):"
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u | sed 's/^/  /'
  exit 1
fi
echo "formatting: ${#files[@]} files match .clang-format"
