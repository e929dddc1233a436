#!/usr/bin/env bash
# Kills the real game at random moments while it wins levels, and checks after each kill that
# the store reads and keeps every win the game had reported (tests/kill/KillTest.cpp).
#
#   scripts/kill-test.sh [KILLS] [SEED]
#
# KILLS defaults to 50 (what CI runs); uses the optimised build, building it when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-50}
seed=${2:-$RANDOM}
if [ ! -x build/release/tests/kill/kill_test ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${KAVO_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target kill_test
fi
exec build/release/tests/kill/kill_test --kills "$kills" --seed "$seed"
