#!/usr/bin/env bash
# Counts the instructions, with callgrind, that `cfgVoxtrelKandri CFG` and the
# bare window spend until their window is shown, and prints the largest
# inclusive costs of each.  Instruction counts repeat from run to run, unlike
# times.  Output files stay in build-bench/callgrind/.
#   bash bench/profile_startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CFG_BENCH_BUILD_DIR:-build-bench}
out="$PWD/$build/callgrind"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cfgVoxtrelKandri floor_window >/dev/null

work=$(mktemp -d)
printf '\nResX = 1024\n\nResY = 768\n\nFrameRate = 60\n' >"$work/gpuVoxtrelKandri.cfg"
source scripts/xsession.sh
start_x_session
trap 'stop_x_session; rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.out*

# Dumps the counts once the program's window is visible, then ends it.
profile() {
  local name=$1
  shift
  (cd "$work" && exec valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" \
    "$@" >"$out/$name.log" 2>&1) &
  local pid=$!
  local tries
  for tries in $(seq 1 600); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.1
  done
  callgrind_control -d "$pid" >/dev/null 2>&1
  sleep 1
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "== $name"
  callgrind_annotate --inclusive=yes "$out/$name.out.1" 2>/dev/null | grep -E 'PROGRAM TOTALS|:(main|gtk_init|create_CfgWnd|LoadConfig|gtk_widget_show|FcInit|_dl_relocate_object|pango_layout_get_extents|gtk_entry_new|gtk_combo_new|gtk_combo_set_popdown_strings|gtk_widget_realize|gtk_widget_map)[ (]' | cut -c1-120
}

profile floor "$PWD/$build/bench/floor_window"
profile floor_label "$PWD/$build/bench/floor_window" label
profile program "$PWD/$build/cfgVoxtrelKandri" CFG
