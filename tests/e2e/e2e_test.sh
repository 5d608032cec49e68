#!/usr/bin/env bash
# The program as a user meets it: the real binary on a virtual X server with a real window
# manager and a panel (tint2, which labels its task buttons with the window title), typed at
# with xdotool and clicked at on the panel, its windows read with xprop and xwininfo and its fields read
# through the accessibility bus as a screen reader reads them.
#
#   e2e_test.sh PROGRAM OUTPUT_FOLDER TITLE LAYOUT
#
# TITLE is the application title the build gives the program, LAYOUT the converter window's
# layout as forms/ generates it for every front end (form1_layout.json).
#
# Starts its own Xvfb (-noreset, on a free display number), openbox, tint2 and session bus, and
# ends them. Writes the screenshot of both windows to OUTPUT_FOLDER/pavik-windows.png.
set -uo pipefail

program=$(realpath "${1:?program}")
out=$(mkdir -p "${2:?output folder}" && realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
title=${3:?application title}
layout=$(realpath "${4:?converter window layout}")
designed() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$layout" "$1"; }
client_width=$(designed client_width)
client_height=$(designed client_height)
[ -n "$client_width" ] && [ -n "$client_height" ] || { echo "FAIL: no client area in $layout"; exit 1; }
# The converter window's name for screen readers, as its layout gives it.
a11y_name=$(designed accessible_name)
[ -n "$a11y_name" ] || { echo "FAIL: no accessible name for the window in $layout"; exit 1; }

source "$here/harness.sh" "$@"

server_pid=""
wm_pid=""
listener_pid=""
stop_at_exit=(listener_pid pavik_pid panel_pid wm_pid server_pid)

# --- the session: X server, window manager, accessibility bus ---------------------------------
start_display openbox --sm-disable || exit 1
start_panel || { echo "FAIL: the panel did not start"; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null 2>&1
# The regional settings of a system with no locale configured: "." and "," marks.
printf 'LANG=C\n' >"$work/locale"
export PAVIK_LOCALE_CONFIG="$work/locale" LC_ALL=C.UTF-8

# --- helpers -------------------------------------------------------------------------------
start() {  # start [ARGS...]: the program, and its converter window found
  "$program" "$@" >"$work/pavik.log" 2>&1 &
  pavik_pid=$!
  form1=""
  wait_for find_window "Lire <-> Euro" && form1=$(find_window "Lire <-> Euro") &&
    wait_for eval "xprop -id $form1 WM_STATE | grep -q Normal" &&
    wait_for has_field "Edit1"
}
find_window() { xdotool search --all --pid "$pavik_pid" --name "^$1\$" 2>/dev/null | head -1 | grep .; }
hex() { printf '0x%x\n' "$1"; }
tree() { /usr/bin/python3 "$here/a11y_tree.py" "$pavik_pid" 2>/dev/null; }
# The two text fields of the converter window, in the order of the form: Edit1, then Edit2.
field_column() {  # field_column Edit1|Edit2 COLUMN: that column of its row in the tree
  local n=1
  [ "$1" = Edit2 ] && n=2
  tree | awk -F'\t' -v w="$a11y_name" '$1 == w && $2 == "text"' | sed -n "${n}p" | cut -f"$2"
}
field() { field_column "$1" 4; }         # its text
field_states() { field_column "$1" 5; }  # its states
has_field() { [ -n "$(tree | awk -F'\t' -v w="$a11y_name" '$1 == w && $2 == "text"')" ]; }
unit_label() { tree | awk -F'\t' -v w="$a11y_name" '$1 == w && $2 == "label" && ($3 == "Euro" || $3 == "Lire") {print $3}'; }
field_is() { [ "$(field "$1")" = "$2" ]; }
focused_is() { tree | awk -F'\t' -v w="$a11y_name" -v n="$1" '$1 == w && $3 == n && $5 ~ /focused/' | grep -q .; }
amount_focused() { field_states Edit1 | grep -q focused; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
mapped() { xwininfo -id "$1" | grep -q "IsViewable"; }
unmapped() { xwininfo -id "$1" | grep -q "IsUnMapped"; }
prop() { xprop -id "$1" "$2" 2>/dev/null; }
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
size_of() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
maximized() { prop "$1" _NET_WM_STATE | grep -q MAXIMIZED; }
# The maximize button of openbox's default title bar (buttons N L I M C): 27 pixels left of the
# frame's right edge, 10 above the client area.
click_maximize_button() {
  local x y w extents
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  extents=$(prop "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ' ')
  xdotool mousemove $((x + w + $(echo "$extents" | cut -d, -f2) - 27)) $((y - 10)) click 1
}
# The box of the n-th text field of the converter window on the screen: X Y WIDTH HEIGHT.
field_box() { tree | awk -F'\t' -v w="$a11y_name" '$1 == w && $2 == "text"' | sed -n "${1}p" | cut -f6 | tr ',' ' '; }
# The contrast of the result field's text against its ground, from a screenshot of the screen.
result_contrast() {
  import -window root "$work/screen.png" 2>/dev/null &&
    /usr/bin/python3 "$here/contrast.py" "$work/screen.png" $(field_box 2) | cut -d' ' -f1
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a + 0 >= b + 0)}'; }
heard() { grep -qxF "$1" "$work/heard"; }

# --- the converter window as it starts -------------------------------------------------------
check "the program starts and shows its converter window" start
check "the caption is the window's own" eval "xprop -id $form1 WM_NAME | grep -qx 'WM_NAME(STRING) = \"Lire <-> Euro\"'"
check "the icon name is the application title" \
  eval "xprop -id $form1 _NET_WM_ICON_NAME | grep -q '= \"$title\"'"
check "the window class is the desktop entry's" eval "xprop -id $form1 WM_CLASS | grep -q '\"pavik\", \"pavik\"'"

# --- the taskbar: the converter window is the program's entry (tests/e2e/desktop_test.sh tries
# minimize, restore and the error box under each desktop's window manager) -------------------
check "the panel shows one task button (counted $(panel_tasks))" wait_for eval '[ "$(panel_tasks)" = 1 ]'
import -window root -crop "800x$panel_height+0+$((600 - panel_height))" +repage "$out/pavik-panel.png" 2>/dev/null
width=$(xwininfo -id "$form1" | awk '/Width:/ {print $2}')
height=$(xwininfo -id "$form1" | awk '/Height:/ {print $2}')
# The virtual screen is at 96 dots per inch, where the design is not scaled.
check "client area $client_width wide (is $width)" test "$width" = "$client_width"
check "client area $client_height high below a menu bar (is $height)" \
  test "$height" -gt $((client_height + 12)) -a "$height" -lt $((client_height + 42))
# _MOTIF_WM_HINTS: functions without maximize (0x10), decorations without its box (0x40).
motif=$(prop "$form1" _MOTIF_WM_HINTS | sed 's/.*= //')
functions=$(echo "$motif" | cut -d, -f2 | tr -d ' ')
check "no maximize function ($motif)" test $((functions & 0x10)) -eq 0 -a $((functions & 0x08)) -ne 0
check "the amount field has the focus with 0" eval "[ \"\$(field Edit1)\" = 0 ]" && check "… focused" amount_focused
check "the result field shows 0 and takes no input" eval "[ \"\$(field Edit2)\" = 0 ] && ! (field_states Edit2 | grep -q sensitive)"
check "the unit label reads Euro" eval "[ \"\$(unit_label)\" = Euro ]"

# --- no maximize: the title-bar button and an EWMH request leave the user's size -------------
xdotool windowsize --sync "$form1" 340 300 >/dev/null 2>&1
sleep 0.3
user_size=$(size_of "$form1")
click_maximize_button "$form1"
sleep 0.5
check "the title bar's maximize button leaves the size $user_size (is $(size_of "$form1"))" \
  eval "[ \"\$(size_of $form1)\" = $user_size ] && ! maximized $form1"
wmctrl -i -r "$form1" -b add,maximized_vert,maximized_horz
sleep 0.5
check "an EWMH maximize request leaves the size $user_size (is $(size_of "$form1"))" \
  eval "[ \"\$(size_of $form1)\" = $user_size ] && ! maximized $form1"
xdotool windowsize --sync "$form1" "$width" "$height" >/dev/null 2>&1
xdotool windowactivate --sync "$form1" >/dev/null 2>&1

# --- what a screen reader finds: names, and each result spoken on the amount field -----------
named() { tree | awk -F'\t' -v r="$1" -v n="$2" '$2 == r && $3 == n' | grep -q .; }
check "the amount field is named \"Importo da convertire\"" named text "Importo da convertire"
check "the result field is named by its unit, Euro" named text Euro
check "the buttons are named in words for their arrows" eval 'named "push button" "Da Lire a Euro" && named "push button" "Da Euro a Lire"'
/usr/bin/python3 "$here/a11y_listen.py" "$pavik_pid" >"$work/heard" 2>/dev/null &
listener_pid=$!
wait_for grep -q ready "$work/heard"

# --- typing: Enter, Enter converts lire to euro; Tab, Tab, Enter euro to lire --------------
xdotool type --delay 40 1000
keys Return Return
check "1000, Enter, Enter shows 0.52" wait_for field_is Edit2 0.52
check "… the amount field has the focus again" amount_focused
check "… the amount is kept" field_is Edit1 1000
check "… and a screen reader hears \"0.52 Euro\" on the amount field" wait_for heard "$(printf '0.52 Euro\tImporto da convertire')"
contrast=$(result_contrast)
check "the result is readable: contrast ${contrast:-unknown}:1 against its ground, at least 4.5" at_least "${contrast:-0}" 4.5
keys Tab Tab Return
check "Tab, Tab, Enter converts 1000 euro to lire" wait_for field_is Edit2 1,936,270
check "… the unit label reads Lire" eval "[ \"\$(unit_label)\" = Lire ]"
check "… the result field is named Lire" named text Lire
check "… a screen reader hears \"1936270 Lire\", one number" wait_for heard "$(printf '1936270 Lire\tImporto da convertire')"
keys Tab Tab Left space
check "Tab, Tab, Left, Space converts lire to euro again" wait_for field_is Edit2 0.52
keys Escape
check "Esc does nothing" eval "kill -0 $pavik_pid && [ \"\$(field Edit2)\" = 0.52 ]"
check "… converting the same amount again is spoken again" \
  eval "[ \$(grep -c '^0.52 Euro' '$work/heard') -ge 2 ]"
kill "$listener_pid" 2>/dev/null


# --- the Info window -------------------------------------------------------------------------
keys alt+i
info=""
wait_for find_window Info && info=$(find_window Info)
check "Alt+I shows the Info window" test -n "$info"
if [ -n "$info" ]; then
  check "Info stays off the taskbar" eval "xprop -id $info _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"
  check "Info is not kept above the converter window" eval "! xprop -id $info WM_TRANSIENT_FOR | grep -q 'window id'"
  check "Info is active" wait_for active_is "$info"
  info_named() { tree | awk -F'\t' '($2 == "frame" || $2 == "dialog") && $3 == "Info"' | grep -q .; }
  check "… a window named Info for a screen reader, its picture named, OK its caption" \
    eval 'info_named && named image "Icona di Pavik" && named "push button" OK'
  keys Return
  check "Enter hides Info" wait_for unmapped "$info"
  check "… and the converter window is active again" wait_for active_is "$form1"
  keys alt+i
  check "Info comes back" wait_for mapped "$info"
  check "… with its taskbar state" eval "xprop -id $info _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1
  check "the converter window comes in front of Info" wait_for eval \
    "xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n' | tail -1 | grep -qi \$(printf '0x%x' $form1)"
  # Both windows for review, Info beside the converter window.
  xdotool windowmove "$info" 570 120 >/dev/null 2>&1
  sleep 0.5
  import -window root -crop 560x340+250+80 +repage "$out/pavik-windows.png" 2>/dev/null
  check "the screenshot of both windows is written" test -s "$out/pavik-windows.png"
fi

# --- the error box -------------------------------------------------------------------------
check "+INF, Enter, Enter opens the error box" open_error_box
if [ -n "$box" ]; then
  check "… with the message" eval "tree | grep -q 'Invalid floating point operation\\.'"
  box_functions=$(prop "$box" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2 | tr -d ' ')
  check "… asking for neither minimize nor maximize ($box_functions)" \
    test $(( box_functions & 0x18 )) -eq 0 -a $(( box_functions & 0x20 )) -ne 0
  check "… while the converter window takes no input" eval "! (field_states Edit1 | grep -q sensitive)"
  check "… the unit has changed, the result has not" eval "[ \"\$(unit_label)\" = Euro ] && [ \"\$(field Edit2)\" = 0.52 ]"
  keys Return
  check "Enter closes it" wait_for eval "! find_box >/dev/null"
  check "… and the converter window is active and usable again" wait_for eval \
    "[ \"\$(xdotool getactivewindow)\" = $form1 ] && field_states Edit1 | grep -q sensitive"
  check "… the focus on the button that was pressed" wait_for focused_is "Da Lire a Euro"
fi

# --- ending: closing the window with Info shown, File > Esci ---------------------------------
check_exit_statuses

# --- the end of the session ------------------------------------------------------------------
start
kill -TERM "$pavik_pid"
finish
check "SIGTERM ends with status 0 (got $status)" test "$status" = 0

# During start-up too: here with a FIFO as the configuration, which once blocked the first read
# of the settings. The program takes SIGTERM as soon as its own code runs.
catches_term() {
  local mask
  mask=$(awk '/^SigCgt/ {print $2}' "/proc/$pavik_pid/status" 2>/dev/null) && (((0x$mask >> 14) & 1))
}
mkfifo "$work/fifo"
PAVIK_LOCALE_CONFIG="$work/fifo" "$program" >"$work/pavik.log" 2>&1 &
pavik_pid=$!
wait_for catches_term
kill -TERM "$pavik_pid"
finish
check "SIGTERM during start-up ends with status 0 (got $status)" test "$status" = 0

start
check "… started again, +INF, Enter, Enter opens the error box" open_error_box
kill -TERM "$pavik_pid"
finish
check "SIGTERM while the error box is open ends with status 0 (got $status)" test "$status" = 0

# --- hostile configurations and a changing system ---------------------------------------------
# convert AMOUNT: 0 converted first, then AMOUNT typed into the amount field and converted lire
# to euro, so that the result shown afterwards is this conversion's, never the one before.
convert() {
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1
  typed 0 && keys Return Return && wait_for field_is Edit2 0 && typed "$1" && keys Return Return
}
typed() {  # typed AMOUNT: the amount field holds AMOUNT, typed again if keys were lost
  keys ctrl+a
  xdotool type --delay 40 "$1"
  wait_for -t 5 field_is Edit1 "$1" && return  # else lost to a window that was still appearing
  keys ctrl+a
  xdotool type --delay 40 "$1"
  wait_for field_is Edit1 "$1"
}
# noticed AMOUNT RESULT: converting AMOUNT shows RESULT. Used with wait_for after a change of
# the settings, which the program notices in its own time: converted again until it has.
noticed() { convert "$1" && wait_for -t 3 field_is Edit2 "$2"; }
# A FIFO renamed over the configuration is not read: no open waits for a writer that never
# comes, the window goes on answering and SIGTERM still ends it.
start
mkfifo "$work/locale.new" && mv "$work/locale.new" "$work/locale"
convert 1000
check "a FIFO as the configuration leaves the window answering" wait_for field_is Edit2 0.52
kill -TERM "$pavik_pid"
finish
check "… and SIGTERM ends it with status 0 (got $status)" test "$status" = 0
rm -f "$work/locale"
printf 'LANG=C\n' >"$work/locale"

# A configuration that is a link into another folder, and a folder deleted and made again.
mkdir -p "$work/locales" "$work/etc" "$work/real"
sh "$here/../locales/make_locale.sh" it_IT UTF-8 "$work/locales/it_IT.utf8" ||
  echo "FAIL: the it_IT locale could not be compiled"
printf 'LANG=C\n' >"$work/real/locale"
ln -s "$work/real/locale" "$work/etc/locale"
PAVIK_LOCALE_CONFIG="$work/etc/locale" LOCPATH="$work/locales" start
convert 1000
check "the linked configuration is read" wait_for field_is Edit2 0.52
printf 'LANG=it_IT.UTF-8\n' >"$work/real/locale"
check "an edit of the link's target is noticed" wait_for noticed 1000 0,52
rm -rf "$work/etc"
check "the folder deleted: the defaults" wait_for noticed 1000 0.52
mkdir "$work/etc"
printf 'LANG=it_IT.UTF-8\n' >"$work/etc/locale"
check "the folder made again is watched again" wait_for noticed 1000 0,52
kill -TERM "$pavik_pid"
finish

# The locale service on a system bus of the test's own. The configuration is changed through a
# second hard link in a folder nobody watches, so that only the bus can tell the program.
system_bus() {  # system_bus: a bus daemon on $work/system-bus, its pid in bus_pid
  bus_pid=$(dbus-daemon --session --fork --print-pid=1 --address="unix:path=$work/system-bus")
}
signal() { /usr/bin/python3 "$here/locale_signal.py" "unix:path=$work/system-bus" "$@"; }
bus_call() {  # bus_call METHOD [ARGS...]: a call to the test's system bus itself
  local method=$1
  shift
  dbus-send --bus="unix:path=$work/system-bus" --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus "org.freedesktop.DBus.$method" "$@" 2>/dev/null
}
listening() {  # the program is connected to the test's system bus with a match rule there
  local name
  for name in $(bus_call ListNames | sed -n 's/^ *string "\(:.*\)"$/\1/p'); do
    [ "$(bus_call GetConnectionUnixProcessID string:"$name" | awk '/uint32/ {print $2}')" = "$pavik_pid" ] &&
      bus_call Debug.Stats.GetConnectionStats string:"$name" | grep -A1 '"MatchRules"' |
      grep -q 'uint32 [1-9]' && return 0
  done
  return 1
}
mkdir -p "$work/bus" "$work/hidden"
printf 'LANG=C\n' >"$work/bus/locale"
ln "$work/bus/locale" "$work/hidden/locale"
system_bus
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus" PAVIK_LOCALE_CONFIG="$work/bus/locale" \
  LOCPATH="$work/locales" start
wait_for listening
printf 'LANG=it_IT.UTF-8\n' >"$work/hidden/locale"
convert 1000
check "a change behind the watch's back is not seen by itself" wait_for field_is Edit2 0.52
signal
convert 1000
check "… nor on the word of a client that is not the locale service" wait_for field_is Edit2 0.52
signal --as-service
check "… but on the locale service's signal" wait_for noticed 1000 0,52
kill "$bus_pid"
sleep 0.5  # the program has seen the bus go (and read anew, finding nothing changed)
printf 'LANG=C\n' >"$work/hidden/locale"
system_bus
check "the bus restarted: the program connects again and reads anew" \
  eval 'wait_for listening && wait_for noticed 1000 0.52'
printf 'LANG=it_IT.UTF-8\n' >"$work/hidden/locale"
signal --as-service
convert 1000
check "… and hears the locale service there" wait_for field_is Edit2 0,52
kill -TERM "$pavik_pid"
finish
kill "$bus_pid"

# --- the command line is ignored -------------------------------------------------------------
check "toolkit options are ignored (-platform offscreen still shows a window)" start -platform offscreen -style fusion --anything
if [ -n "$pavik_pid" ]; then
  keys alt+F4
  finish
  check "… and closing it gives 0 (got $status)" test "$status" = 0
fi

# --- a dark palette: a Plasma desktop's dark colour scheme, which the toolkit reads itself ------
mkdir -p "$work/dark"
cat >"$work/dark/kdeglobals" <<'COLOURS'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
ForegroundInactive=161,169,177
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241
ForegroundInactive=161,169,177
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
ForegroundInactive=161,169,177
COLOURS
XDG_CONFIG_HOME="$work/dark" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 start
if [ -n "$pavik_pid" ]; then
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1
  keys ctrl+a
  xdotool type --delay 40 1000
  keys Return Return
  wait_for field_is Edit2 0.52
  dark_contrast=$(result_contrast)
  ground=$(/usr/bin/python3 "$here/contrast.py" "$work/screen.png" $(field_box 2) | cut -d' ' -f2)
  check "in a dark palette (ground $ground) the result's contrast is ${dark_contrast:-unknown}:1, at least 4.5" \
    eval "at_least '${dark_contrast:-0}' 4.5 && [ '$ground' != '#ffffff' ] && [ \$(( 0x\${ground:1:2} )) -lt 128 ]"
  keys alt+F4
  finish
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
