# Sourced: starts a private X server with a window manager and a session bus
# of its own, and stops them on exit.  Sets DISPLAY and
# DBUS_SESSION_BUS_ADDRESS for the caller.
#
# The session's own processes (server, window manager, bus and what the bus
# starts) run with a home and runtime directory of the session, so that no
# setting of the machine's user reaches them.  Without a session bus of its
# own, every GTK program on a machine with dbus-x11 would launch one per
# display, and with at-spi2-core an accessibility bus with it, which outlive
# the tests.
#
# Each of them is a direct child of the calling shell, started as a plain
# command (not through a shell function, whose background copy of the shell
# would be the pid kept), so that its pid is the server's own: the session
# ends them by those pids, and waits for them, on the shell's exit for any
# reason but SIGKILL.  Against that, each also gets SIGTERM when the shell
# dies (setpriv --pdeathsig).

start_x_session() {
  local number_file tries
  X_SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/cfg-x-session.XXXXXX")
  mkdir -m 0700 "$X_SESSION_DIR/home" "$X_SESSION_DIR/runtime"
  number_file="$X_SESSION_DIR/display"
  # The server picks a free display number itself and reports it, so that two
  # sessions started at once never share one.  It does not reset when its last
  # client goes (as between xprop below and the window manager's connection).
  x_session_command
  "${X_SESSION_COMMAND[@]}" Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp -noreset \
    3>"$number_file" >/dev/null 2>&1 &
  X_SERVER_PID=$!
  trap stop_x_session EXIT
  # Without a trap of its own, a shell killed while it waits for a command
  # would skip the trap on EXIT.
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  for tries in $(seq 1 200); do
    [[ -s "$number_file" ]] && break
    kill -0 "$X_SERVER_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -s "$number_file" ]]; then
    echo "Could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"

  "${X_SESSION_COMMAND[@]}" openbox --sm-disable >/dev/null 2>&1 &
  WINDOW_MANAGER_PID=$!
  # The window manager has taken over once it announces itself on the root.
  for tries in $(seq 1 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      start_session_bus
      return
    fi
    sleep 0.05
  done
  echo "The window manager did not start" >&2
  return 1
}

# Sets X_SESSION_COMMAND to the words that run a command of the session: with
# the session's home and runtime directory, no other session's bus, and
# SIGTERM when this shell dies.  Both programs exec the next, so the pid of
# "${X_SESSION_COMMAND[@]}" command & is the command's.
x_session_command() {
  X_SESSION_COMMAND=(setpriv --pdeathsig TERM env -u DBUS_SESSION_BUS_ADDRESS
    HOME="$X_SESSION_DIR/home" XDG_CONFIG_HOME="$X_SESSION_DIR/home/.config"
    XDG_DATA_HOME="$X_SESSION_DIR/home/.local/share" XDG_CACHE_HOME="$X_SESSION_DIR/home/.cache"
    XDG_STATE_HOME="$X_SESSION_DIR/home/.local/state" XDG_RUNTIME_DIR="$X_SESSION_DIR/runtime")
}

# A private session bus for the X session on $DISPLAY: exports
# DBUS_SESSION_BUS_ADDRESS and SESSION_BUS_PID.  The bus runs in a process
# group of its own, which takes in the services it starts (the accessibility
# bus launcher, its bus and registry), so that stop_session_bus ends them all.
# Call start_x_session first, or set X_SESSION_DIR to a directory holding
# home/ and runtime/.
start_session_bus() {
  local address_file="$X_SESSION_DIR/bus-address" pid_file="$X_SESSION_DIR/bus-pid" tries
  : >"$address_file"
  : >"$pid_file"
  x_session_command
  # setsid makes the bus a group leader without a fork: a background command
  # of a shell without job control is not one already.  (In an interactive
  # shell setsid forks first; the bus is still ended by its group.)
  "${X_SESSION_COMMAND[@]}" setsid dbus-daemon --session --nofork --nosyslog --print-address=3 \
    --print-pid=4 3>"$address_file" 4>"$pid_file" </dev/null >/dev/null 2>&1 &
  for tries in $(seq 1 200); do
    [[ -s "$address_file" && -s "$pid_file" ]] && break
    sleep 0.05
  done
  if [[ ! -s "$address_file" ]]; then
    echo "Could not start the session bus (dbus-daemon; see scripts/deps.sh)" >&2
    return 1
  fi
  SESSION_BUS_PID=$(tr -d '[:space:]' <"$pid_file")
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")
}

stop_session_bus() {
  local tries
  [[ -n "${SESSION_BUS_PID:-}" ]] || return 0
  # Each kill may find its target gone; that is no failure of a caller under
  # set -e.
  kill -TERM -- "-$SESSION_BUS_PID" 2>/dev/null || true
  for tries in $(seq 1 100); do
    kill -0 -- "-$SESSION_BUS_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 -- "-$SESSION_BUS_PID" 2>/dev/null; then
    kill -KILL -- "-$SESSION_BUS_PID" 2>/dev/null || true
  fi
  wait "$SESSION_BUS_PID" 2>/dev/null || true
  unset SESSION_BUS_PID DBUS_SESSION_BUS_ADDRESS
}

# Ends the process `pid`, a child of this shell: SIGTERM, then SIGKILL when it
# is still there after five seconds; and reaps it.
end_child() {
  local pid=$1 tries
  [[ -n "$pid" ]] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for tries in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

stop_x_session() {
  stop_session_bus
  end_child "${WINDOW_MANAGER_PID:-}"
  end_child "${X_SERVER_PID:-}"
  unset WINDOW_MANAGER_PID X_SERVER_PID
  [[ -n "${X_SESSION_DIR:-}" ]] && rm -rf "$X_SESSION_DIR"
  unset X_SESSION_DIR
}
