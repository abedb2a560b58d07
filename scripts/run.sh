#!/usr/bin/env bash
# Builds the program and opens the configuration window on demo/, a directory
# holding a sample settings file (kept between runs, so edits saved with OK
# stay).  Without a display, the window opens on a private X server instead:
# a screenshot is saved as demo/cfg-window.png and the window is closed with
# Cancel.  With --gtk3, the GTK 3 program instead, and its picture is
# demo/cfg-window-gtk3.png.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

program_path=build/cfgVoxtrelKandri
screenshot=cfg-window.png
if [[ "${1:-}" == "--gtk3" ]]; then
  program_path=build/gtk3/cfgVoxtrelKandri
  screenshot=cfg-window-gtk3.png
fi

bash scripts/deps.sh

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Both programs, so that either can be started from build/ afterwards.
cmake --build build -j "$(nproc)" --target cfgVoxtrelKandri cfgVoxtrelKandri_gtk3 xshot

mkdir -p demo
[[ -e demo/gpuVoxtrelKandri.cfg ]] || cp scripts/demo/gpuVoxtrelKandri.cfg demo/
cd demo

# The host starts the program in the directory of the settings file.
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$top/$program_path" CFG
fi

source "$top/scripts/xsession.sh"
start_x_session
"$top/$program_path" CFG &
program=$!
# Whichever way the script leaves, the program goes before its display.
trap 'end_child "$program"; stop_x_session' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible \
  --name '^Voxtrel Kandri PSX GPU configuration' | head -n 1 || true)
if [[ -z "$window" ]]; then
  echo "The configuration window did not open" >&2
  exit 1
fi
# The pointer away from the widgets, so that none is highlighted, and a moment
# for the window to finish drawing.
xdotool mousemove 0 0
sleep 0.5
"$top/build/tools/xshot" -f "$screenshot" "$window" >/dev/null
echo "Screenshot of the configuration window: $top/demo/$screenshot"

# Cancel (centre of the button, inside the 8-pixel border) leaves the file as
# it was; the program ends on its own.
xdotool mousemove --window "$window" 488 508 click 1
for _ in $(seq 1 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
  echo "The program did not close on Cancel" >&2
  exit 1
fi
status=0
wait "$program" || status=$?
program=
exit "$status"
