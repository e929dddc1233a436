#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build (unit, level and end-to-end
# tests), then the same under AddressSanitizer and UBSan; then a short kill test of the game, a
# short monkey test on the sanitizer build, the browser build driven in headless chromium, and a
# few seconds of each fuzz target on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

for preset in release asan; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done

# ctest runs every case in a process of its own; each unit-test program is also run whole, in a
# shuffled order, so a case that leans on what an earlier one left behind shows up.
echo "== release: unit tests shuffled"
for t in build/release/tests/*/*_tests; do
  case "$t" in */e2e_tests) continue ;; esac
  out=$(mktemp)
  if ! "$t" --gtest_shuffle --gtest_brief=1 >"$out" 2>&1; then
    grep -E "Randomizing|FAILED|Failure" "$out" | head -20
    echo "$t failed in a shuffled order"
    exit 1
  fi
  rm -f "$out"
done

echo "== kill test (short)"
scripts/kill-test.sh 50

echo "== monkey test (short, sanitizer build)"
KAVO_JOBS=$jobs scripts/monkey.sh 3 1000 1

echo "== web: build, then the browser tests in headless chromium"
KAVO_JOBS=$jobs scripts/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test)

echo "== fuzz targets (a few seconds each)"
KAVO_JOBS=$jobs scripts/fuzz.sh 5
