#!/usr/bin/env bash
# Counts the instructions, with callgrind, that `cfgVoxtrelKandri CFG` of each
# front end and the bare window of its toolkit, with and without one label,
# spend from exec to the map request of their window and to its first
# completed frame (reported from inside the program by the toolkit module
# bench/first_frame_module.c), and prints the inclusive costs of the main
# stages of each stretch.  Instruction counts repeat from run to run, unlike
# times; what varies (a frame drawn before the window manager has shown the
# window is drawn again) is taken as the median of RUNS.  Output files stay in
# build-bench/callgrind/.
#   bash bench/profile_startup.sh [RUNS, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${CFG_BENCH_BUILD_DIR:-build-bench}
out="$PWD/$build/callgrind"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cfgVoxtrelKandri floor_window first_frame_gtk2 \
  cfgVoxtrelKandri_gtk3 floor_window_gtk3 first_frame_gtk3 >/dev/null

work=$(mktemp -d)
printf '\nResX = 1024\n\nResY = 768\n\nFrameRate = 60\n' >"$work/gpuVoxtrelKandri.cfg"
source scripts/xsession.sh
start_x_session
# Xvfb puts the pointer in the middle of the screen, where the windows open:
# a control's tooltip, whose delay runs out before the first frame only under
# callgrind's slowness, would be counted.
xdotool mousemove 0 0
trap 'stop_x_session; rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.out* "$out"/*.log

# The module dumps the counts at the map request (NAME.out.1) and again, from
# zero, at the first frame (NAME.out.2); the program is then ended.
total() { grep -E '^(summary|totals):' "$1" | head -n 1 | awk '{print $2}'; }
profile_once() {
  local name=$1 module=$2
  shift 2
  rm -f "$out/$name.out"*
  (cd "$work" && GTK_MODULES=$module exec valgrind --tool=callgrind \
    --callgrind-out-file="$out/$name.out" "$@" >"$out/$name.log" 2>&1) &
  local pid=$! tries
  for tries in $(seq 1 1200); do
    [[ -s "$out/$name.out.2" ]] && break
    sleep 0.1
  done
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ ! -s "$out/$name.out.2" ]]; then
    echo "$name: no first frame reported" >&2
    exit 1
  fi
  local map frame
  map=$(total "$out/$name.out.1")
  frame=$(($(total "$out/$name.out.2") + map))
  echo "$map $frame"
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
profile() {
  local name=$1 module=$2
  shift 2
  local i maps=() frames=() counts
  for i in $(seq 1 "$runs"); do
    counts=$(profile_once "$name" "$module" "$@")
    maps+=("${counts% *}")
    frames+=("${counts#* }")
  done
  local map frame
  map=$(printf '%s\n' "${maps[@]}" | median)
  frame=$(printf '%s\n' "${frames[@]}" | median)
  awk -v name="$name" -v map="$map" -v frame="$frame" -v all="${frames[*]}" 'BEGIN {
    printf "== %s: %.1f M instructions to the map request, %.1f M to the first frame (runs: %s)\n",
      name, map / 1e6, frame / 1e6, all }'
  # The stages of the last run: up to the map request, then up to the frame.
  local part
  for part in 1 2; do
    echo "-- $([[ $part == 1 ]] && echo "exec to map request" || echo "map request to first frame")"
    callgrind_annotate --inclusive=yes "$out/$name.out.$part" 2>/dev/null |
      grep -E "PROGRAM TOTALS|:($stages)[ (]" | cut -c1-120
  done
}

gtk2_module="$PWD/$build/bench/libfirst_frame_gtk2.so"
gtk3_module="$PWD/$build/bench/libfirst_frame_gtk3.so"

# GTK 2
stages='main|gtk_init|create_CfgWnd|LoadConfig|gtk_widget_show|FcInit|_dl_relocate_object|pango_layout_get_extents|gtk_entry_new|gtk_combo_new|gtk_combo_set_popdown_strings|gtk_widget_realize|gtk_widget_map|gdk_window_process_all_updates|gtk_main_do_event'
profile floor "$gtk2_module" "$PWD/$build/bench/floor_window"
profile floor_label "$gtk2_module" "$PWD/$build/bench/floor_window" label
profile program "$gtk2_module" "$PWD/$build/cfgVoxtrelKandri" CFG

# GTK 3: where the theme's style sheet is parsed, where each widget's style is
# computed, where sizes are measured and allocated, and where the frame is
# drawn.
stages='main|gtk_init|create_CfgWnd|LoadConfig|gtk_widget_show|FcInit|FcConfigParseAndLoad|gtk_icon_theme_lookup_icon|gtk_icon_theme_choose_icon|gtk_icon_info_load_symbolic|rsvg_handle_close|_dl_relocate_object|gtk_css_provider_load_from_data|gtk_css_provider_load_from_resource|gtk_css_provider_load_named|gtk_settings_get_for_screen|gtk_css_node_validate|gtk_style_context_lookup_style|_gtk_style_provider_private_lookup|gtk_widget_get_preferred_size|gtk_widget_size_allocate|pango_layout_get_extents|gtk_widget_realize|gtk_widget_map|gtk_entry_new|gtk_combo_box_text_new_with_entry|gtk_combo_box_text_append_text|gtk_check_button_new_with_label|gtk_radio_button_new_with_label|gtk_label_new|gtk_button_new_with_label|gtk_frame_new|gtk_main_do_event|gtk_widget_draw_internal|gdk_frame_clock_paint_idle'
# The first GTK 3 client on a display probes GLX for its visuals (Mesa: about
# 150 M instructions and 55 MB) and leaves the answer on the root window for
# the next ones; on a desktop that has long been done, so it is done here once
# before counting.
floor_gtk3="$PWD/$build/bench/floor_window_gtk3"
(cd "$work" && timeout 5 "$floor_gtk3" >/dev/null 2>&1 || true) &
warm=$!
for tries in $(seq 1 100); do
  xprop -root GDK_VISUALS 2>/dev/null | grep -q = && break
  sleep 0.1
done
kill "$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true
profile floor_gtk3 "$gtk3_module" "$floor_gtk3"
profile floor_gtk3_label "$gtk3_module" "$floor_gtk3" label
profile program_gtk3 "$gtk3_module" "$PWD/$build/gtk3/cfgVoxtrelKandri" CFG
