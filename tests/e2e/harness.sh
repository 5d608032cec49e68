# shellcheck shell=bash
# What the end-to-end tests of the window program share, sourced first thing by each:
#
#   source "$(dirname "$0")/harness.sh" "$@"
#
# The test runs again inside a session bus of its own. `work` is a private scratch folder,
# removed at exit, and the run's home, runtime, configuration, data and cache folder, for the
# test and for every service its session bus starts (the accessibility bus puts its socket in
# the runtime folder, or in the ~/.cache that every run of this user would share). Each variable
# named in `stop_at_exit` holds a process id or nothing, and those processes are killed at exit,
# in that order. `check` counts in `passed` and `failed`; `wait_for` waits on a condition;
# `finish` waits for the program that `pavik_pid` names to end and sets `status`.
# `start_display` starts a virtual X server on a display of its own and a window manager on it.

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
  # Then whatever else the test left running (a process whose id was lost on a failing path):
  # the wait below would wait for it for ever.
  # shellcheck disable=SC2046
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$work"
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME \
  XDG_CACHE_HOME 2>/dev/null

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
# wait_for [-t SECONDS] COMMAND...: true once COMMAND succeeds, tried every 0.1 s for up to
# SECONDS (60 unless told). A condition, not a delay: a loaded machine makes the wait longer,
# never the test red; the limit only bounds a wait for what does not come.
wait_seconds=60
wait_for() {
  local seconds=$wait_seconds deadline
  if [ "$1" = -t ]; then
    seconds=$2
    shift 2
  fi
  deadline=$(($(now_us) + seconds * 1000000))
  until "$@" >/dev/null 2>&1; do
    [ "$(now_us)" -lt $deadline ] || return 1
    sleep 0.1
  done
}
now_us() { echo "${EPOCHREALTIME//[^0-9]/}"; }  # microseconds, whatever the locale's decimal mark
finish() {  # finish: sets status to the program's exit status, once it ended (else killed)
  wait_for eval '! kill -0 "$pavik_pid"'
  kill -0 "$pavik_pid" 2>/dev/null && kill -9 "$pavik_pid"
  wait "$pavik_pid"
  status=$?
  pavik_pid=""
}
start_display() {  # start_display WM [ARGS...]: sets DISPLAY, server_pid, wm_pid
  # Xvfb on a display number it finds free itself (other runs start theirs at the same time),
  # then the window manager, ready once it has claimed the screen; false, saying why, if not.
  # Services the session bus starts later (the accessibility bus, kwin's shortcut daemon) reach
  # the display too.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  server_pid=$!
  exec 3>&-
  wait_for test -s "$work/display" ||
    { echo "FAIL: no X server could be started"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  dbus-update-activation-environment DISPLAY 2>/dev/null
  "$@" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_for eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { echo "FAIL: the window manager ($1) did not start"; cat "$work/wm.log"; return 1; }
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
# The error box: a window of the program's captioned with the application title (`title`).
find_box() { xdotool search --all --pid "$pavik_pid" --name "^$title\$" 2>/dev/null | head -1 | grep .; }
# open_error_box, with the test's own `keys` and `amount_focused`: +INF typed into the converter
# window's amount field and converted with Enter, Enter; true once the error box is there, its
# id in `box`.
open_error_box() {
  box=""
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1
  wait_for amount_focused || return 1
  keys ctrl+a
  xdotool type --delay 40 "+INF"
  keys Return Return
  wait_for find_box && box=$(find_box)
}
# A drop-down menu of the program's is on the screen.
menu_open() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pavik_pid" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DROPDOWN_MENU && return 0
  done
  return 1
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
  wait_for menu_open
  keys e
  finish
  check "File > Esci ends with status 1 (got $status)" test "$status" = 1
}
