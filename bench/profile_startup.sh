#!/usr/bin/env bash
# Counts the instructions, with callgrind, that `cfgVoxtrelKandri CFG` of each
# front end and the bare window of its toolkit, with and without one label,
# spend until their window is shown, and prints the inclusive costs of the
# main stages of each.  Instruction counts repeat from run to run, unlike
# times.  Output files stay in build-bench/callgrind/.
#   bash bench/profile_startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CFG_BENCH_BUILD_DIR:-build-bench}
out="$PWD/$build/callgrind"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cfgVoxtrelKandri floor_window cfgVoxtrelKandri_gtk3 \
  floor_window_gtk3 >/dev/null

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
  callgrind_annotate --inclusive=yes "$out/$name.out.1" 2>/dev/null |
    grep -E "PROGRAM TOTALS|:($stages)[ (]" | cut -c1-120
}

# GTK 2
stages='main|gtk_init|create_CfgWnd|LoadConfig|gtk_widget_show|FcInit|_dl_relocate_object|pango_layout_get_extents|gtk_entry_new|gtk_combo_new|gtk_combo_set_popdown_strings|gtk_widget_realize|gtk_widget_map'
profile floor "$PWD/$build/bench/floor_window"
profile floor_label "$PWD/$build/bench/floor_window" label
profile program "$PWD/$build/cfgVoxtrelKandri" CFG

# GTK 3: where the theme's style sheet is parsed, where each widget's style is
# computed, and where sizes are measured and allocated.
stages='main|gtk_init|create_CfgWnd|LoadConfig|gtk_widget_show|FcInit|FcConfigParseAndLoad|gtk_icon_info_load_symbolic|rsvg_handle_close|_dl_relocate_object|gtk_css_provider_load_from_data|gtk_css_provider_load_from_resource|gtk_css_provider_load_named|gtk_settings_get_for_screen|gtk_css_node_validate|gtk_style_context_lookup_style|_gtk_style_provider_private_lookup|gtk_widget_get_preferred_size|gtk_widget_size_allocate|pango_layout_get_extents|gtk_widget_realize|gtk_widget_map|gtk_entry_new|gtk_combo_box_text_new_with_entry|gtk_combo_box_text_append_text|gtk_check_button_new_with_label|gtk_radio_button_new_with_label|gtk_label_new|gtk_button_new_with_label|gtk_frame_new|gtk_main_do_event'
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
profile floor_gtk3 "$PWD/$build/bench/floor_window_gtk3"
profile floor_gtk3_label "$PWD/$build/bench/floor_window_gtk3" label
profile program_gtk3 "$PWD/$build/gtk3/cfgVoxtrelKandri" CFG
