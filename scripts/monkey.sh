#!/usr/bin/env bash
# The monkey test: seeded random taps, holds, drags, keys, waits and scene loads across every
# screen of the sanitizer build of the game (tests/monkey/MonkeyTest.cpp). A death, a hang, a
# sanitizer's report or an unclean quit fails the seed; the seed, its last commands and the
# game's standard error are printed, and the same seed plays the same game again.
#
#   scripts/monkey.sh [SEEDS] [COMMANDS] [FIRST_SEED]
#
# SEEDS defaults to 3 and COMMANDS to 1000 a seed (what CI runs, from seed 1); FIRST_SEED to a
# random one. Builds the sanitizer build when the program is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-3}
commands=${2:-1000}
first=${3:-$RANDOM}
if [ ! -x build/asan/tests/monkey/monkey_test ] || [ ! -x build/asan/kavo-puzzle ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "${KAVO_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target monkey_test
fi
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  exec build/asan/tests/monkey/monkey_test --seeds "$seeds" --commands "$commands" --first-seed "$first"
