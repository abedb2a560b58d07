#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs them for the
# given number of seconds (default 10), all at once, starting from the
# committed seed corpus and the corpus that earlier runs grew.  Names after
# the seconds run only those targets; CFG_FUZZ_WORKERS=N runs N processes of
# each target (libFuzzer -jobs/-workers), for N times the CPU time.
# Prints each target's executions; fails when any target found a fault.
#   bash scripts/fuzz.sh 3600
#   CFG_FUZZ_WORKERS=4 bash scripts/fuzz.sh 900 apply_diff_fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
build=${CFG_FUZZ_BUILD_DIR:-build-fuzz}
workers=${CFG_FUZZ_WORKERS:-1}
targets=(value_reader_fuzz set_cfg_val_fuzz load_save_fuzz apply_diff_fuzz)
[[ $# -gt 1 ]] && targets=("${@:2}")

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCFG_FUZZ=ON -DCFG_BUILD_TESTS=OFF -DCFG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
root=$PWD
logs="$root/$build/fuzz-logs"
mkdir -p "$logs" "$build/fuzz-artifacts"
pids=()
for target in "${targets[@]}"; do
  corpus="$root/$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  seeds=("$root/fuzz/corpus/$target")
  # The texts the other targets start from are texts to save as well.
  [[ $target == apply_diff_fuzz ]] &&
    seeds+=("$root/fuzz/corpus/load_save_fuzz" "$root/fuzz/corpus/set_cfg_val_fuzz"
      "$root/fuzz/corpus/value_reader_fuzz")
  parallel=()
  [[ $workers -gt 1 ]] && parallel=(-jobs="$workers" -workers="$workers")
  # Inputs up to a little past the largest file the save accepts.  The jobs'
  # own logs (fuzz-N.log) go to the folder each target runs in.
  mkdir -p "$logs/$target"
  (cd "$logs/$target" && rm -f fuzz-*.log &&
    "$root/$build/fuzz/$target" "${parallel[@]}" -max_total_time="$seconds" -max_len=33000 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$root/$build/fuzz-artifacts/$target-" "$corpus" "${seeds[@]}") \
    >"$logs/$target.log" 2>&1 &
  pids+=($!)
done

# Executed inputs, summed over the jobs of a parallel run: their logs are
# copied into the target's log as each job ends.
executions() {
  awk '/^stat::number_of_executed_units:/ { sum += $2; seen = 1 } END { print seen ? sum : "?" }' \
    "$logs/$1.log"
}

failed=0
passed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $target: $(executions "$target") inputs in ${seconds} s x $workers, no fault"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAULT, see $logs/$target.log and $build/fuzz-artifacts/" >&2
    grep -m 20 -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$logs/$target.log" >&2 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
