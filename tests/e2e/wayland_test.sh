#!/usr/bin/env bash
# The program in a Wayland session: a real compositor (weston, headless) with its XWayland.
# With WAYLAND_DISPLAY and DISPLAY both set and no platform chosen, the program shows its
# window through XWayland without a word from the toolkit about Wayland; there it works as on
# any X desktop: its caption, Enter, Enter converts, File > Esci ends it with status 1.
#
#   wayland_test.sh PROGRAM
set -uo pipefail
program=$(realpath "${1:?program}")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/harness.sh" "$@"

weston_pid=""
stop_at_exit=(pavik_pid weston_pid)

# weston's XWayland listens in the X servers' socket folder but does not make it, as X servers
# do: on a machine where no X server ran yet, make it as they would.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
socket=pavik-wayland-$$
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=800 --height=600 \
  --idle-time=0 --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
wait_for test -S "$work/$socket" || { echo "FAIL: weston did not start"; cat "$work/weston.log"; exit 1; }
display=""
listening() { display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1); [ -n "$display" ]; }
wait_for listening || { echo "FAIL: weston started no XWayland"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY=$socket DISPLAY=$display XDG_SESSION_TYPE=wayland
dbus-update-activation-environment DISPLAY 2>/dev/null
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
printf 'LANG=C\n' >"$work/locale"
export PAVIK_LOCALE_CONFIG="$work/locale" LC_ALL=C.UTF-8

"$program" >"$work/pavik.log" 2>&1 &
pavik_pid=$!
form1=""
find_form1() { form1=$(xdotool search --all --pid "$pavik_pid" --name '^Lire <-> Euro$' 2>/dev/null | head -1); [ -n "$form1" ]; }
field() {  # field N: the text of the converter window's Nth text field
  /usr/bin/python3 "$here/a11y_tree.py" "$pavik_pid" 2>/dev/null |
    awk -F'\t' '$1 == "Da Lire a Euro e da Euro a Lire" && $2 == "text"' | sed -n "$1p" | cut -f4
}
amount_is() { [ "$(field 1)" = "$1" ]; }
result_is() { [ "$(field 2)" = "$1" ]; }
# The first X client makes XWayland start: the wait allows for it.
wait_for find_form1
check "the converter window appears on XWayland with its caption" test -n "$form1"
check "the toolkit said nothing about Wayland" eval "! grep -i wayland '$work/pavik.log'"
if [ -n "$form1" ]; then
  wait_for result_is 0
  xdotool windowactivate --sync "$form1" >/dev/null 2>&1 || xdotool windowfocus --sync "$form1" >/dev/null 2>&1
  # The compositor hands the keyboard to a new XWayland window a moment after it maps, and
  # keys sent before then are lost: type the amount again until all of it has arrived.
  for attempt in 1 2 3 4 5; do
    xdotool key --delay 40 ctrl+a
    xdotool type --delay 40 1000
    wait_for -t 5 amount_is 1000 && break
    echo "note: keys were lost on the way in (the field shows \"$(field 1)\"): typing again"
  done
  check "the typed amount reaches the amount field" amount_is 1000
  xdotool key --delay 40 Return Return
  check "1000, Enter, Enter shows 0.52" wait_for result_is 0.52
  xdotool key --delay 40 alt+f
  wait_for menu_open
  xdotool key e
fi
finish
check "File > Esci ends it with status 1 (got $status)" test "$status" = 1
[ $failed = 0 ] || { echo "--- program's output"; cat "$work/pavik.log"; }
[ "$failed" -eq 0 ]
