# Sourced: starts a private X server with a window manager, and stops it on exit.
# Sets DISPLAY for the caller.

start_x_session() {
  local number
  for number in $(seq 90 140); do
    [[ -e /tmp/.X${number}-lock || -e /tmp/.X11-unix/X${number} ]] && continue
    Xvfb ":${number}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    X_SERVER_PID=$!
    export DISPLAY=":${number}"
    local tries
    for tries in $(seq 1 100); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.05
    done
    if xdpyinfo >/dev/null 2>&1; then
      openbox --sm-disable >/dev/null 2>&1 &
      WINDOW_MANAGER_PID=$!
      # The window manager has taken over once it owns the screen's WM selection.
      for tries in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
      done
      trap stop_x_session EXIT
      return 0
    fi
    kill "$X_SERVER_PID" 2>/dev/null || true
  done
  echo "Could not start Xvfb" >&2
  return 1
}

stop_x_session() {
  [[ -n "${WINDOW_MANAGER_PID:-}" ]] && kill "$WINDOW_MANAGER_PID" 2>/dev/null
  [[ -n "${X_SERVER_PID:-}" ]] && kill "$X_SERVER_PID" 2>/dev/null
  wait 2>/dev/null || true
}
