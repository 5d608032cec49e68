#!/usr/bin/env bash
# The window program under the window manager of a desktop Linux users run, as a user meets it:
# the real binary on a virtual X server of its own with a session bus and the manager, driven
# with the manager's own keys and the requests its panels, docks and overview send (EWMH), its
# windows read with xprop and xwininfo, its fields through the accessibility bus.
#
#   desktop_test.sh PROGRAM TITLE mutter|kwin|openbox
#
# mutter is GNOME's window manager (run by itself, as `mutter --x11 --replace`), kwin KDE's
# (kwin_x11, with the Breeze frame KDE draws); openbox runs with tint2, a panel that labels its
# task buttons with the window's title. Checked under each: one taskbar entry; minimizing and
# restoring the program by the manager's key and by request, with and without Info open, the
# focus back on the window that had it; no window left maximized by request or by the manager's
# key; the error box's caption whole in the manager's title font, its visible name the title
# alone, Enter closing it, the focus back; and the exit statuses.
set -uo pipefail

program=$(realpath "${1:?program}")
title=${2:?application title}
manager=${3:?mutter, kwin or openbox}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/harness.sh" "$@"

server_pid=""
wm_pid=""
stop_at_exit=(pavik_pid panel_pid wm_pid server_pid)

# --- the session: X server on a display of its own, the manager, its keys' daemon ------------
case $manager in
  mutter) start_display mutter --x11 --replace --sm-disable || exit 1 ;;
  kwin) start_display kwin_x11 --replace || exit 1 ;;
  openbox) start_display openbox --sm-disable || exit 1 ;;
  *) echo "FAIL: no such window manager: $manager"; exit 1 ;;
esac
if [ "$manager" = kwin ]; then
  # kwin's own keys are taken by the global-shortcut daemon that the bus starts for it: from
  # the moment kwin's shortcuts are registered there.
  kwin_shortcuts() {
    gdbus call --session --dest org.kde.kglobalaccel --object-path /component/kwin \
      --method org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null | grep -q "'Window Minimize'"
  }
  wait_for kwin_shortcuts || echo "note: kwin's shortcuts are not registered"
fi
if [ "$manager" = openbox ]; then
  start_panel || { echo "FAIL: the panel did not start"; exit 1; }
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
printf 'LANG=C\n' >"$work/locale"
export PAVIK_LOCALE_CONFIG="$work/locale"

# The manager's own keys: minimize, maximize (openbox binds none to maximize: a double click on
# the title bar is its own gesture).
case $manager in
  mutter) minimize_key=super+h maximize_key=super+Up ;;
  kwin) minimize_key=super+Next maximize_key=super+Prior ;;
  openbox) minimize_key="" maximize_key="" ;;
esac

# --- helpers -------------------------------------------------------------------------------
find_window() { xdotool search --all --pid "$pavik_pid" --name "^$1\$" 2>/dev/null | head -1 | grep .; }
start() {  # start: the program, its converter window found, mapped and focused
  "$program" >"$work/pavik.log" 2>&1 &
  pavik_pid=$!
  form1=""
  wait_for find_window "Lire <-> Euro" && form1=$(find_window "Lire <-> Euro") &&
    wait_for eval "xprop -id $form1 WM_STATE | grep -q Normal" && wait_for active_is "$form1" &&
    wait_for amount_focused
}
prop() { xprop -id "$1" "$2" 2>/dev/null; }
hex() { printf '0x%x\n' "$1"; }
managed_windows() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //' | tr -d ','); do
    [ "$(prop "$w" _NET_WM_PID | sed 's/.*= //')" = "$pavik_pid" ] && hex "$w"
  done
}
taskbar_windows() {
  local w
  for w in $(managed_windows); do
    prop "$w" _NET_WM_STATE | grep -q SKIP_TASKBAR || prop "$w" WM_TRANSIENT_FOR | grep -q "window id" ||
      echo "$w"
  done
}
allows() { prop "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2"; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
unmapped() { ! mapped "$1"; }
iconic() { prop "$1" WM_STATE | grep -q "window state: Iconic"; }
on_top() {  # on_top WINDOW: the last of the program's windows in the stacking order
  [ "$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n' |
    grep -Fxf <(managed_windows) | tail -1)" = "$(hex "$1")" ]
}
maximized() { prop "$1" _NET_WM_STATE | grep -Eq "MAXIMIZED|FULLSCREEN"; }
size_of() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
# The manager has handled every request sent to it so far: a round trip through it
# (wm_round_trip.py). mutter and openbox answer it; kwin lists the request in _NET_SUPPORTED
# and leaves it unanswered: there no round trip is made, and this says nothing.
wm_answers=1
[ "$manager" = kwin ] && wm_answers=""
wm_synced() { [ -z "$wm_answers" ] || /usr/bin/python3 "$here/wm_round_trip.py"; }
x_focus_is() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]; }
# The focus has settled on WINDOW: X's input focus and the manager's active window are there,
# and still are once the manager has handled all it was sent before (a window that comes back
# with the converter window may take the focus as it appears, and the program then asks for it
# back: keys pressed then would meet the focus on its way).
focus_settled() { x_focus_is "$1" && active_is "$1" && wm_synced && x_focus_is "$1" && active_is "$1"; }
# Keys typed now go to the amount field of the converter window WINDOW: the focus settled there
# and the program's focus on the field, before and after.
typing_goes_to() { amount_focused && focus_settled "$1" && amount_focused; }
tree() { /usr/bin/python3 "$here/a11y_tree.py" "$pavik_pid" 2>/dev/null; }
field() {  # field 1|2: the text of the converter window's amount (1) or result (2) field
  tree | awk -F'\t' '$1 == "Da Lire a Euro e da Euro a Lire" && $2 == "text"' | sed -n "$1p" | cut -f4
}
amount_focused() { tree | awk -F'\t' '$1 == "Da Lire a Euro e da Euro a Lire" && $2 == "text"' | head -1 | cut -f5 | grep -q focused; }
focused_is() { tree | awk -F'\t' -v n="$1" '$3 == n && $5 ~ /focused/' | grep -q .; }
result_is() { [ "$(field 2)" = "$1" ]; }
minimize() {  # minimize WINDOW KEY: by the manager's key where it has one, else by request
  if [ -n "$2" ]; then
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    keys "$2"
  else
    xdotool windowminimize "$1" >/dev/null 2>&1
  fi
}
# Restored as a taskbar, dock or overview restores a window: a request to activate it.
restore() { xdotool windowactivate "$1" >/dev/null 2>&1; }
title_bar_click() {  # title_bar_click WINDOW N: N clicks in the middle of its title bar
  local x y w top
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  top=$(prop "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | cut -d, -f3 | tr -d ' ')
  xdotool mousemove $((x + w / 2)) $((y - ${top:-20} / 2)) click --repeat "$2" --delay 80 1
}
# The manager's title font as its settings name it: FAMILY|POINTS|bold-or-normal.
title_font() {
  case $manager in
    mutter)  # GNOME's setting, "Family [Bold] Points"
      gsettings get org.gnome.desktop.wm.preferences titlebar-font | tr -d "'" |
        awk '{size = $NF; bold = "normal"; $NF = ""; if ($(NF - 1) == "Bold") {bold = "bold"; $(NF - 1) = ""}
              sub(/ +$/, ""); print $0 "|" size "|" bold}' ;;
    kwin)  # KDE's [WM] activeFont, its default where the settings have none
      local font
      font=$(sed -n "/^\[WM\]/,/^\[/s/^activeFont=//p" "$XDG_CONFIG_HOME/kdeglobals" 2>/dev/null)
      echo "${font:-Noto Sans,10,-1,5,50}" | awk -F, '{print $1 "|" $2 "|" ($5 >= 63 ? "bold" : "normal")}' ;;
    openbox)  # rc.xml's font for the active window's title
      sed -n '/<font place="ActiveWindow">/,/<\/font>/p' /etc/xdg/openbox/rc.xml |
        sed -n 's:.*<name>\(.*\)</name>.*:\1:p; s:.*<size>\(.*\)</size>.*:\1:p; s:.*<weight>\(.*\)</weight>.*:\1:p' |
        paste -sd'|' ;;
  esac
}
# The caption's width in pixels in that font, as fontconfig finds it, at the screen's resolution.
caption_width() {
  local family points weight file dpi
  IFS='|' read -r family points weight <<<"$(title_font)"
  file=$(fc-match -f '%{file}' "$family:weight=$([ "$weight" = bold ] && echo bold || echo regular)")
  dpi=$(xdpyinfo | awk '/resolution:/ {sub(/x.*/, "", $2); print $2}')
  convert -font "$file" -pointsize "$points" -density "$dpi" label:"$title" -format %w info: 2>/dev/null
}
# The room the manager's frame takes beside the title, in pixels, as measured on its default
# theme: mutter's close button (the title is centred, so twice its side), Breeze's icon,
# minimize and close buttons, openbox's icon, iconify, maximize and close (NLIMC).
case $manager in
  mutter) title_room=$((2 * 34)) ;;
  kwin) title_room=$((3 * 28 + 16)) ;;
  openbox) title_room=$((5 * 18 + 16)) ;;
esac

# --- one entry on the taskbar ---------------------------------------------------------------
check "the program starts with its converter window active, the amount field focused" start
[ -n "$form1" ] || { echo "$passed passed, $failed failed"; exit 1; }
check "its one taskbar entry is the converter window ($(taskbar_windows | tr '\n' ' '))" \
  eval "[ \"\$(taskbar_windows)\" = $(hex "$form1") ]"
check "… whose icon name is the application title" \
  eval "prop $form1 _NET_WM_ICON_NAME | grep -q '= \"$title\"'"
if [ "$manager" = openbox ]; then
  check "the panel shows one task button (counted $(panel_tasks))" wait_for eval '[ "$(panel_tasks)" = 1 ]'
fi
check "the manager lets it be minimized" allows "$form1" MINIMIZE
if [ "$manager" = mutter ]; then
  # mutter honours the window's wish (its Motif functions): no maximize box, no request taken.
  check "… and offers no maximize" eval "! allows $form1 MAXIMIZE"
fi

# --- minimize and restore -------------------------------------------------------------------
for how in ${minimize_key:+key} request; do
  key=""
  [ "$how" = key ] && key=$minimize_key
  minimize "$form1" "$key"
  if [ -n "$key" ] && ! wait_for -t 10 iconic "$form1"; then
    echo "note: the manager took no $key: pressed again"  # a grab still on its way, under load
    minimize "$form1" "$key"
  fi
  check "minimized by $how${key:+ ($key)}" wait_for iconic "$form1"
  restore "$form1"
  check "… restored, active, the amount field focused" \
    wait_for eval "mapped $form1 && active_is $form1 && amount_focused"
done
if [ "$manager" = openbox ]; then
  xdotool mousemove 20 $((600 - panel_height / 2)) click 1
  check "the panel's task minimizes it" wait_for iconic "$form1"
  xdotool mousemove 20 $((600 - panel_height / 2)) click 1
  check "… and restores it, active" wait_for eval "mapped $form1 && active_is $form1"
fi

# With Info open: Info goes and comes back with the converter window, and the window that had
# the focus has it again, in front.
keys alt+i
info=""
wait_for find_window Info && info=$(find_window Info)
check "Alt+I shows Info, active" eval "[ -n '$info' ] && wait_for active_is '$info'"
if [ -n "$info" ]; then
  check "… which the manager lets be minimized" allows "$info" MINIMIZE
  check "… and the program keeps one taskbar entry ($(taskbar_windows | tr '\n' ' '))" \
    eval "[ \"\$(taskbar_windows | grep -vx $(hex "$info"))\" = $(hex "$form1") ]"
  [ "$manager" = mutter ] || check "… Info is off the taskbar" eval "! taskbar_windows | grep -qx $(hex "$info")"
  for last in form1 info; do
    xdotool windowactivate --sync "${!last}" >/dev/null 2>&1
    wait_for active_is "${!last}"
    # The manager's key minimizes the focused window: with Info active, only Info would go.
    key=$minimize_key
    [ "$last" = info ] && key=""
    minimize "$form1" "$key"
    check "minimized with Info open and $last active${key:+ (by $key)}: Info goes with it" \
      wait_for eval "iconic $form1 && unmapped $info"
    restore "$form1"
    restored() { mapped "$form1" && mapped "$info" && active_is "$1" && on_top "$1"; }
    # openbox, asked to activate the converter window, may keep the focus there against the
    # program's own request for Info: there the focus is on the window in front, of the two.
    if [ "$manager" = openbox ] && [ "$last" = info ] && ! wait_for -t 10 restored "$info" &&
      restored "$form1"; then
      echo "note: openbox kept the focus on the converter window, not on Info that had it"
      check "… restored: both back, the converter window active and in front" restored "$form1"
    else
      check "… restored: both back, $last active and in front" wait_for restored "${!last}"
    fi
  done
  # The manager's key minimizes the window that has the focus: the converter window, once
  # the focus has settled there.
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1
  wait_for focus_settled "$form1"
  minimize "$form1" "$minimize_key"
  wait_for iconic "$form1"
  restore "$form1"
  check "… restored again, the focus settled on the converter window's amount field" \
    wait_for eval "mapped $info && typing_goes_to $form1"
  xdotool type --delay 40 1000
  keys Return Return
  check "… and 1000, Enter, Enter typed after the restore converts in the converter window" \
    eval "wait_for result_is 0.52 && mapped $info"
  wmctrl -i -c "$info"  # closed as its title bar's close button does
  wait_for unmapped "$info"
fi

# --- maximize: never left so ------------------------------------------------------------------
# Each attempt is checked once the manager has handled it: a manager that maximizes the window
# (it offers maximize) is seen to give it another size, in the window's configure events as xev
# reports them; one that refuses has refused by the time a round trip through it is back. Only
# then is the window checked back at its size, not maximized: before, that holds anyway.
xdotool windowactivate --sync "$form1" >/dev/null 2>&1
wait_for focus_settled "$form1"
size=$(size_of "$form1")
stdbuf -oL xev -id "$form1" -event structure -event property >"$work/xev.log" 2>&1 &
xev_pid=$!
stop_at_exit=(xev_pid "${stop_at_exit[@]}")
# xev is listening once it reports a property of the test's own set on the window (set until
# it does: set before xev listens, it goes unreported).
xev_listens() {
  xprop -id "$form1" -f _PAVIK_TEST_MARK 8s -set _PAVIK_TEST_MARK 1
  grep -q _PAVIK_TEST_MARK "$work/xev.log"
}
wait_for xev_listens || echo "note: xev reports nothing of the window"
xprop -id "$form1" -remove _PAVIK_TEST_MARK
# The sizes the window took in the configure events after line FROM of xev's report.
sizes_after() { tail -n +"$(($1 + 1))" "$work/xev.log" | sed -n 's/.* width \([0-9]*\), height \([0-9]*\),.*/\1x\2/p'; }
took_other_size() { sizes_after "$1" | grep -vqx "$size"; }
if allows "$form1" MAXIMIZE; then
  handled() { took_other_size "$1"; }
  handled_as="maximized it: the window took another size"
else
  handled() { [ -n "$wm_answers" ] && wm_synced; }
  handled_as="refused it: it offers no maximize, and has handled what came after"
fi
ways=("request" "fullscreen request")
[ -n "$maximize_key" ] && ways+=("key $maximize_key")
[ "$manager" = openbox ] && ways+=("double click on the title bar")
for way in "${ways[@]}"; do
  from=$(wc -l <"$work/xev.log")
  maximize() {
    case $way in
      request) wmctrl -i -r "$form1" -b add,maximized_vert,maximized_horz ;;
      "fullscreen request") wmctrl -i -r "$form1" -b add,fullscreen ;;
      key*) keys "$maximize_key" ;;
      double*) title_bar_click "$form1" 2 ;;
    esac
  }
  maximize
  if [[ $way = key* ]] && ! wait_for -t 10 handled "$from"; then
    echo "note: the manager took no $maximize_key: pressed again"  # a grab still on its way, under load
    maximize
  fi
  check "maximized by $way: the manager $handled_as" wait_for handled "$from"
  check "… back at $size (is $(size_of "$form1")), not maximized" \
    wait_for eval "[ \"\$(size_of $form1)\" = $size ] && ! maximized $form1"
done
kill "$xev_pid" 2>/dev/null

# --- the error box ----------------------------------------------------------------------------
check "+INF, Enter, Enter opens the error box" open_error_box
if [ -n "$box" ]; then
  wait_for mapped "$box"
  visible=$(prop "$box" _NET_WM_VISIBLE_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')
  check "… the caption the manager shows is the title alone (${visible:-the title itself})" \
    test "${visible:-$title}" = "$title"
  caption=$(caption_width)
  extents=$(prop "$box" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ' ')
  box_width=$(($(xwininfo -id "$box" | awk '/Width:/ {print $2}') + ${extents%%,*} + $(echo "$extents" | cut -d, -f2)))
  check "… whole: the box is $box_width wide, the caption ${caption:-?} in the title font ($(title_font)) + $((title_room))" \
    test "$box_width" -ge $((${caption:-999} + title_room))
  check "… no maximize offered" eval "! allows $box MAXIMIZE"
  # mutter honours the box's wish; kwin and openbox offer minimize to every dialog.
  [ "$manager" = mutter ] && check "… no minimize offered" eval "! allows $box MINIMIZE"
  check "… it has the focus" wait_for active_is "$box"
  keys Return
  check "Enter closes it" wait_for eval "! find_box"
  check "… the converter window active again, the focus on the button that was pressed" \
    wait_for eval "active_is $form1 && focused_is 'Da Lire a Euro'"
fi

# --- the exit statuses ------------------------------------------------------------------------
check_exit_statuses

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
