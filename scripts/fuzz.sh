#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan and UBSan) and runs each for a
# given time on its seed corpus in fuzz/corpus/<target>/ (with fuzz/<target>.dict as its
# dictionary when there is one, fuzz/json.dict otherwise), growing a working corpus in
# build/fuzz/corpus/<target>/ (the seeds in the tree stay as they are). A crash or a broken
# property stops with the failing input saved in build/fuzz/artifacts/.
#
#   scripts/fuzz.sh [--no-build] [SECONDS] [TARGET...]
#
# SECONDS defaults to 5 (what CI runs); TARGET defaults to every target in fuzz/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = "--no-build" ]; then build=0; shift; fi
seconds=${1:-5}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^kavo_fuzz_target(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt)
fi

if [ "$build" = 1 ]; then
  scripts/install-deps.sh
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${KAVO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
fi

mkdir -p build/fuzz/artifacts
failed=0
for t in "${targets[@]}"; do
  bin=build/fuzz/fuzz/fuzz_$t
  work=build/fuzz/corpus/$t
  mkdir -p "$work"
  log=build/fuzz/$t.log
  # Tokens of the target's own format when it has them, else those of the JSON texts.
  dict=fuzz/$t.dict
  [ -f "$dict" ] || dict=fuzz/json.dict
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -dict="$dict" -artifact_prefix="build/fuzz/artifacts/$t-" "$work" "fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s (${rate:-?}/s), 0 failures"
  else
    failed=$((failed + 1))
    echo "fuzz $t: FAILED after ${runs:-?} executions (exit $rc); see $log"
    grep -E "ERROR|property broken|SUMMARY|artifact" "$log" | head -8 || true
  fi
done
[ $failed -eq 0 ]
