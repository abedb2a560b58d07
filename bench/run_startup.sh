#!/usr/bin/env bash
# Start-up time and peak memory of `cfgVoxtrelKandri CFG` of each front end
# with a typical settings file, next to a bare window of its toolkit of the
# same size and that window with one label, in turns, under a private X server
# with openbox: time to the window's MapNotify and to its first completed
# frame (reported by the toolkit module bench/first_frame_module.c), peak
# memory once that frame is drawn.
#   bash bench/run_startup.sh [runs of each, default 21]
# Where the instructions go: bash bench/profile_startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
build=${CFG_BENCH_BUILD_DIR:-build-bench}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cfgVoxtrelKandri floor_window first_frame_gtk2 \
  cfgVoxtrelKandri_gtk3 floor_window_gtk3 first_frame_gtk3 startup_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The file as the program writes it, with a few values away from the defaults.
values=(ResX 1024 ResY 768 KeepRatio 1 VRamSize 0 15bitMdec 0 HiResTextures 0 FullScreen 0
  ScanLines 0 ScanLinesBlend 0 FrameTextures 1 FrameAccess 0 TexFilter 2 AdvancedBlend 0
  Dithering 0 LineMode 0 ShowFPS 0 UseFrameLimit 1 UseFrameSkip 0 FPSDetection 1 FrameRate 60
  OffscreenDrawing 2 OpaquePass 1 AntiAlias 0 TexQuality 0 MaskDetect 0 FastMdec 1
  OGLExtensions 1 ScreenSmoothing 0 UseFixes 1 CfgFixes 5)
for ((i = 0; i < ${#values[@]}; i += 2)); do
  printf '\n%s = %s\n' "${values[i]}" "${values[i + 1]}"
done >"$work/gpuVoxtrelKandri.cfg"

source scripts/xsession.sh
start_x_session
trap 'stop_x_session; rm -rf "$work"' EXIT
bench="$build/bench"
# The one label tells what the font set-up costs that any window showing text
# pays, whatever its widgets.
echo "== GTK 2: #1 the bare window, #2 with one label, #3 the program (goal to #1: 1.10 time, 1.05 memory)"
"$bench/startup_bench" "$runs" "$work" "$PWD/$bench/libfirst_frame_gtk2.so" \
  "$PWD/$bench/floor_window" \
  -- "$PWD/$bench/floor_window" label -- "$PWD/$build/cfgVoxtrelKandri" CFG | tail -3
echo "== GTK 3: #1 the bare window, #2 with one label, #3 the program (goal to #2: 1.25 time, 1.2 memory)"
"$bench/startup_bench" "$runs" "$work" "$PWD/$bench/libfirst_frame_gtk3.so" \
  "$PWD/$bench/floor_window_gtk3" \
  -- "$PWD/$bench/floor_window_gtk3" label -- "$PWD/$build/gtk3/cfgVoxtrelKandri" CFG | tail -3
