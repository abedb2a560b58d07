# Sourced: starts a private X server with a window manager, and stops it on exit.
# Sets DISPLAY for the caller.

start_x_session() {
  local number_file tries
  number_file=$(mktemp)
  # The server picks a free display number itself and reports it, so that two
  # sessions started at once never share one.
  Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  X_SERVER_PID=$!
  for tries in $(seq 1 200); do
    [[ -s "$number_file" ]] && break
    kill -0 "$X_SERVER_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -s "$number_file" ]]; then
    rm -f "$number_file"
    echo "Could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
  rm -f "$number_file"
  trap stop_x_session EXIT

  openbox --sm-disable >/dev/null 2>&1 &
  WINDOW_MANAGER_PID=$!
  # The window manager has taken over once it announces itself on the root.
  for tries in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "The window manager did not start" >&2
  return 1
}

stop_x_session() {
  [[ -n "${WINDOW_MANAGER_PID:-}" ]] && kill "$WINDOW_MANAGER_PID" 2>/dev/null
  [[ -n "${X_SERVER_PID:-}" ]] && kill "$X_SERVER_PID" 2>/dev/null
  wait 2>/dev/null || true
}
