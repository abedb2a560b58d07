#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each of them
# for the given number of seconds (default 10), all three at once, starting
# from the committed seed corpus and the corpus that earlier runs grew.
# Prints each target's executions; fails when any target found a fault.
#   bash scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
build=${CFG_FUZZ_BUILD_DIR:-build-fuzz}
targets=(value_reader_fuzz set_cfg_val_fuzz load_save_fuzz)

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCFG_FUZZ=ON -DCFG_BUILD_TESTS=OFF -DCFG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs="$build/fuzz-logs"
mkdir -p "$logs" "$build/fuzz-artifacts"
pids=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  # Inputs up to a little past the largest file the save accepts.
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=33000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
    "$corpus" "fuzz/corpus/$target" >"$logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
passed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$target.log" | tail -1)
    echo "fuzz $target: ${runs:-?} inputs in ${seconds} s, no fault"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAULT, see $logs/$target.log and $build/fuzz-artifacts/" >&2
    grep -m 20 -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$logs/$target.log" >&2 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
