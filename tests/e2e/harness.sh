# shellcheck shell=bash
# What the end-to-end tests of the window program share, sourced first thing by each:
#
#   source "$(dirname "$0")/harness.sh" "$@"
#
# The test runs again inside a session bus of its own. `work` is a private scratch folder,
# removed at exit; each variable named in `stop_at_exit` holds a process id or nothing, and
# those processes are killed at exit, in that order. `check` counts in `passed` and `failed`;
# `finish` waits for the program that `pavik_pid` names to end and sets `status`.
# `start_display` starts a virtual X server on a free display and a window manager on it.

if [ -z "${PAVIK_E2E_IN_BUS:-}" ]; then
  export PAVIK_E2E_IN_BUS=1
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
fi

work=$(mktemp -d)
stop_at_exit=()
pavik_pid=""
cleanup() {
  local name
  for name in "${stop_at_exit[@]}"; do
    [ -n "${!name:-}" ] && kill "${!name}" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...: true when the command succeeded
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAIL: $what"
    return 1
  fi
}
wait_for() {  # wait_for COMMAND...: true once COMMAND succeeds, within 10 s
  local tries=100
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || return 1
    sleep 0.1
  done
}
finish() {  # finish: sets status to the program's exit status, once it ended (within 10 s)
  local tries=100
  while kill -0 "$pavik_pid" 2>/dev/null && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  kill -0 "$pavik_pid" 2>/dev/null && kill -9 "$pavik_pid"
  wait "$pavik_pid"
  status=$?
  pavik_pid=""
}
start_display() {  # start_display FIRST LAST WM [ARGS...]: sets DISPLAY, server_pid, wm_pid
  # Xvfb on the first free display from FIRST to LAST (others start theirs at the same time),
  # then the window manager, ready once it has claimed the screen; false, saying why, if not.
  local first=$1 last=$2 display
  shift 2
  server_pid=""
  for display in $(seq "$first" "$last"); do
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] && continue
    Xvfb ":$display" -screen 0 800x600x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
    server_pid=$!
    if wait_for test -e "/tmp/.X11-unix/X$display" && kill -0 "$server_pid" 2>/dev/null; then
      break
    fi
    kill "$server_pid" 2>/dev/null
    server_pid=""
  done
  [ -n "$server_pid" ] || { echo "FAIL: no X server could be started"; return 1; }
  export DISPLAY=":$display"
  "$@" >"$work/$1.log" 2>&1 &
  wm_pid=$!
  wait_for eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { echo "FAIL: the window manager did not start"; return 1; }
}

# The panel along the bottom edge of the 800 x 600 screen (tint2, which labels its task buttons
# with the window's title): each task button a red box, 10 pixels apart, with the window's title
# in white; a click on a task iconifies it when it is active and activates it otherwise, as in
# tint2's own default configuration. start_panel starts it (its pid in panel_pid) and is true
# once it is there; panel_tasks counts its task buttons.
panel_height=30
panel_pid=""
start_panel() {
  cat >"$work/tint2rc" <<PANEL
panel_items = T
panel_size = 100% $panel_height
panel_position = bottom center horizontal
panel_padding = 0 0 0
rounded = 0
border_width = 0
background_color = #000000 100
border_color = #000000 0
rounded = 0
border_width = 0
background_color = #ff0000 100
border_color = #000000 0
panel_background_id = 1
taskbar_background_id = 0
task_background_id = 2
task_active_background_id = 2
task_iconified_background_id = 2
taskbar_padding = 0 0 10
task_text = 1
task_icon = 0
task_font_color = #ffffff 100
task_maximum_size = 250 $panel_height
task_padding = 4 0 4
mouse_left = toggle_iconify
PANEL
  tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 &
  panel_pid=$!
  wait_for eval 'xdotool search --class tint2'
}
# The panel's task buttons: runs of the task red along the panel's top row of pixels.
panel_tasks() {
  import -window root "$work/panel.png" 2>/dev/null &&
    convert "$work/panel.png" -crop "800x1+0+$((600 - panel_height))" +repage -depth 8 txt:- |
    awk -F'[ ]+' 'NR > 1 {red = ($3 == "#FF0000"); if (red && !was) n++; was = red} END {print n + 0}'
}
# The exit statuses, with the test's own `start` (the program started, its converter window in
# `form1`), `keys`, `find_window` and `mapped`: closing the converter window with Info open
# gives 0, File > Esci 1. The program runs again afterwards.
check_exit_statuses() {
  keys alt+i
  wait_for eval "find_window Info && mapped \$(find_window Info)"
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1
  keys alt+F4
  finish
  check "closing the converter window with Info open ends with status 0 (got $status)" test "$status" = 0
  start
  keys alt+f
  sleep 0.3
  keys e
  finish
  check "File > Esci ends with status 1 (got $status)" test "$status" = 1
}
