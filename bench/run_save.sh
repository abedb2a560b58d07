#!/usr/bin/env bash
# Runs the save benchmark and prints the medians and the ratios save/floor,
# once with the files on the disk that holds TMPDIR (fsync reaches the device)
# and once on /dev/shm (fsync is free, leaving the work of the program itself).
#   bash bench/run_save.sh [repetitions]
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-15}
build=${CFG_BENCH_BUILD_DIR:-build-bench}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target save_bench >/dev/null

run() {
  local where=$1
  echo "== files in $where"
  TMPDIR=$where "$build/bench/save_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '
      $1 ~ /_median"?$/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/real_time$/, "", name)
        real[name] = $3; cpu[name] = $4
        printf "%-28s %10.1f us real %10.1f us cpu\n", name, $3, $4
      }
      END {
        split("0 32000", sizes, " ")
        for (i = 1; i <= 2; i++) {
          s = sizes[i]; label = s == 0 ? "typical file" : s " bytes"
          printf "ratio Save/DurableWriteFloor, %s: %.2f real, %.2f cpu; ApplyWidgetValues is %.1f%% of the save\n",
                 label, real["Save/" s] / real["DurableWriteFloor/" s],
                 cpu["Save/" s] / cpu["DurableWriteFloor/" s],
                 100 * real["ApplyWidgetValues/" s] / real["Save/" s]
        }
      }'
}

run "${TMPDIR:-/tmp}"
[[ -d /dev/shm && -w /dev/shm ]] && run /dev/shm
