#!/usr/bin/env bash
# End-to-end test of the Windows window program under Wine, on a virtual X server with a real
# window manager: typed at with xdotool, its X windows read with xprop, its Win32 windows read
# from inside Wine by pavik-probe (texts through WM_GETTEXT, never pixels). One Wine prefix of
# the test's own, four program starts. Writes the screenshot of both windows.
#
#   PAVIK_TITLE=... PAVIK_NAME_VERSION=... \
#   e2e_test.sh WINE_RUN PREFIX PAVIK_EXE PROBE_EXE SHELL_TEST_EXE RESULT_FIELD_TEST_EXE \
#               ANNOUNCEMENT_TEST_EXE SCREENSHOT
#
# The application title and the name and version come from the build, where they are written.
set -euo pipefail
wine_run=$1 prefix=$2 pavik=$3 probe=$4 shell_test=$5 result_field_test=$6
announcement_test=$7 screenshot=$8
title=$PAVIK_TITLE
started=$(date +%s.%N)
failures=0
work=$(mktemp -d)
pids=()
cleanup() {
  "$wine_run" --release "$prefix" || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected [$2], got [$3]"; fi
}

# The X server and the window manager.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# One Wine server for the prefix from here to the end, whatever the gaps between programs.
"$wine_run" --hold "$prefix"

wine_() { "$wine_run" "$prefix" "$@"; }
probe() { wine_ "$probe" "$@" | tr -d '\r'; }
# One line of the probe's listing: the window of that class, or the control of that class and
# text inside it (field N of the line).
window_line() { probe windows | grep "^$1|" || true; }
field() { cut -d'|' -f"$1"; }
control_of() {  # control_of LISTING WINDOW_CLASS CONTROL_INDEX -> its line
  awk -v cls="$2" -v n="$3" '/^[^ ]/ {inside = index($0, cls "|") == 1; i = 0; next}
    inside { i++; if (i == n) { sub(/^  /, ""); print } }' <<<"$1"
}
focused_of() {
  awk -v cls="$2" '/^[^ ]/ {inside = index($0, cls "|") == 1; next}
    inside && /\|1$/ { sub(/^  /, ""); print }' <<<"$1" | field 2
}
wait_for() {  # wait_for CLASS FIELD VALUE: until the probe shows it, at most 10 s
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(window_line "$1" | field "$2")" = "$3" ] && return 0
    sleep 0.2
  done
  return 1
}
x_window() { xdotool search --name "^$1\$" | head -n1; }
# Types an amount into the amount field, which has the focus with its text selected, and waits
# until the field holds it; a key lost on the way (the first one after an activation can be)
# means typing it again over the whole field.
type_amount() {
  for _ in 1 2 3; do
    xdotool type --delay 20 "$1"
    for _ in $(seq 10); do
      [ "$(focused_of "$(probe windows)" TForm1)" = "$1" ] && return 0
      sleep 0.2
    done
    xdotool key End shift+Home
  done
  fail "the amount field did not take $1"
}

start_pavik() {
  wine_ "$pavik" & pavik_pid=$!
  wait_for TForm1 3 1 || fail "the converter window did not appear"
}
finish_pavik() {  # sets status to the program's exit status
  status=0
  wait "$pavik_pid" || status=$?
}


# The application window in-process (its system menu, the settings re-read).
if wine_ "$shell_test" >"$work/shell_test.log" 2>&1; then
  echo "ok: pavik-shell-test"
else
  tr -d '\r' <"$work/shell_test.log"
  fail "pavik-shell-test"
fi

# The converter window's announcements to screen readers, in-process.
if wine_ "$announcement_test" >"$work/announcement_test.log" 2>&1; then
  echo "ok: pavik-announcement-test"
else
  tr -d '\r' <"$work/announcement_test.log"
  fail "pavik-announcement-test"
fi

# The result field with the longest results at 120, 144 and 96 dots per inch: each process
# takes the screen's resolution from the prefix's settings when it starts. 96 stays for the
# rest of the test.
for dpi in 120 144 96; do
  wine_ reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  if PAVIK_DPI=$dpi wine_ "$result_field_test" >"$work/result_field_test.log" 2>&1; then
    echo "ok: pavik-result-field-test at $dpi dpi"
  else
    tr -d '\r' <"$work/result_field_test.log"
    fail "pavik-result-field-test at $dpi dpi"
  fi
done

# --- Run 1: conversions, the error box, Info, minimize and restore, settings, closing --------
start_pavik
listing=$(probe windows)
check "converter window caption" "Lire <-> Euro" "$(grep '^TForm1|' <<<"$listing" | field 2)"
check "converter client area at 96 dpi" "297x233" "$(grep '^TForm1|' <<<"$listing" | field 8)"
check "application window caption" "$title" "$(grep '^TApplication|' <<<"$listing" | field 2)"
check "application window: visible, zero size" "1|0x0" \
  "$(grep '^TApplication|' <<<"$listing" | cut -d'|' -f3,8)"
check "amount field focused at start with its 0" "0" "$(focused_of "$listing" TForm1)"

form1_x=$(x_window "Lire <-> Euro")
application_x=$(x_window "$title")
check "the application window has no skip-taskbar state" "" \
  "$(xprop -id "$application_x" _NET_WM_STATE | grep -o _NET_WM_STATE_SKIP_TASKBAR || true)"
check "the converter window is kept off the taskbar" "_NET_WM_STATE_SKIP_TASKBAR" \
  "$(xprop -id "$form1_x" _NET_WM_STATE | grep -o _NET_WM_STATE_SKIP_TASKBAR || true)"
check "the converter window is owned by the application window" "$(printf '0x%x' "$application_x")" \
  "$(xprop -id "$form1_x" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')"

xdotool windowactivate --sync "$form1_x"
type_amount 1000
xdotool key Return
sleep 0.3
listing=$(probe windows)
check "Enter in the amount field moves to Lire -> Euro" "Lire -> Euro" "$(focused_of "$listing" TForm1)"
check "Enter in the amount field converts nothing" "0" "$(control_of "$listing" TForm1 4 | field 2)"
xdotool key Return
sleep 0.3
listing=$(probe windows)
check "Enter, Enter converts 1000 lire" "0.52" "$(control_of "$listing" TForm1 4 | field 2)"
check "the focus is back in the amount field" "1000" "$(focused_of "$listing" TForm1)"

# Keys: Shift+Tab from the amount field goes to Euro -> Lire, where Esc does nothing and Enter
# converts euro to lire; Tab goes round to the amount field, its text selected for typing.
xdotool key shift+Tab Escape
sleep 0.3
listing=$(probe windows)
check "Shift+Tab from the amount field reaches Euro -> Lire" "Euro -> Lire" "$(focused_of "$listing" TForm1)"
check "Esc does nothing" "0.52" "$(control_of "$listing" TForm1 4 | field 2)"
xdotool key Return
sleep 0.3
listing=$(probe windows)
check "Enter on Euro -> Lire converts 1000 euro" '$1,936,270' "$(control_of "$listing" TForm1 4 | field 2)"
check "the unit label shows the new unit" "Lire" "$(control_of "$listing" TForm1 3 | field 2)"
# Enter in the amount field, then on Lire -> Euro: 1000 lire again, the result the paste below
# waits to see change.
xdotool key Return Return
for _ in $(seq 25); do
  [ "$(control_of "$(probe windows)" TForm1 4 | field 2)" = 0.52 ] && break
  sleep 0.2
done

# A paste longer than the edit control's own default limit (30,000 characters), then "7",
# converted from euro: the field holds the text whole, and the result is pavik-convert's for it.
printf '%40000s' '' >"$work/long-amount.txt"
probe clipboard <"$work/long-amount.txt"
printf '7' >>"$work/long-amount.txt"
xdotool key ctrl+v
xdotool type --delay 20 7
xdotool key shift+Tab Return
for _ in $(seq 25); do
  [ "$(control_of "$(probe windows)" TForm1 4 | field 2)" != 0.52 ] && break
  sleep 0.2
done
check "40,000 blanks and 7 pasted and typed give pavik-convert's result" \
  "$(wine_ "$PAVIK_CONVERT" --to-lire <"$work/long-amount.txt" | tr -d '\r')" \
  "$(control_of "$(probe windows)" TForm1 4 | field 2)"
type_amount 1000
xdotool key Return Return
sleep 0.3

# Info in front of the converter window, for the screenshot and its own checks.
xdotool key alt+i
wait_for TInfo 6 1 || fail "Info did not become active"
listing=$(probe windows)
info_line=$(grep '^TInfo|' <<<"$listing")
check "Info opens at its designed place" "341,167" "$(field 7 <<<"$info_line")"
check "Info's OK button has the focus" "OK" "$(focused_of "$listing" TInfo)"
check "Info's name and version" "         $PAVIK_NAME_VERSION" "$(control_of "$listing" TInfo 1 | field 2)"
info_texts=$(awk '/^[^ ]/ { inside = index($0, "TInfo|") == 1; next }
                 inside && /^  Static\|/ { sub(/^  Static\|/, ""); sub(/\|[01]\|[01]\|[01]$/, ""); print }' \
             <<<"$listing")
check "Info's notice and the author's addresses" "1 1 1" \
  "$(for text in "$PAVIK_NOTICE" "$PAVIK_AUTHOR_EMAIL" "$PAVIK_AUTHOR_WEB"; do
       grep -Fxc -- "$text" <<<"$info_texts"; done | paste -sd' ')"
info_x=$(x_window Info)
import -window "$info_x" "$work/info-shown.png"
check "Info is kept off the taskbar" "_NET_WM_STATE_SKIP_TASKBAR" \
  "$(xprop -id "$info_x" _NET_WM_STATE | grep -o _NET_WM_STATE_SKIP_TASKBAR || true)"
xdotool key Return
wait_for TInfo 3 0 || fail "Enter on OK did not hide Info"
check "hiding Info makes the converter window active" "1" "$(window_line TForm1 | field 6)"
xdotool key alt+i
wait_for TInfo 6 1 || fail "Info did not come back"
xdotool key space
wait_for TInfo 3 0 || fail "Space on OK did not hide Info"
xdotool key alt+i
wait_for TInfo 6 1 || fail "Info did not come back"
# Made smaller than its controls, it shows scroll bars; at its size again, none.
xdotool windowsize --sync "$(x_window Info)" 120 90
sleep 0.3
check "Info smaller than its controls has scroll bars" "hv" "$(window_line TInfo | field 9)"
# Scrolled to the end of both bars, then made large again: drawn as when it was shown.
probe scroll TInfo
sleep 0.3
xdotool windowsize --sync "$(x_window Info)" 218 165
sleep 0.3
check "Info at its size has none" "" "$(window_line TInfo | field 9)"
for _ in $(seq 15); do  # until it has been drawn, at most 3 s
  import -window "$info_x" "$work/info-scrolled.png"
  differing=$(compare -metric AE "$work/info-shown.png" "$work/info-scrolled.png" null: 2>&1)
  [ "$differing" = 0 ] && break
  sleep 0.2
done
check "Info scrolled and made large again looks as when it was shown" "0" "$differing"
xdotool windowmove --sync "$(x_window Info)" 590 200
sleep 0.5
import -window root "$work/screen.png"   # both windows side by side, 1000 lire converted
moved=$(window_line TInfo | field 7)
# The window manager's Alt+F4 closes the window that has the X focus.
xdotool windowactivate --sync "$(x_window Info)"
xdotool key alt+F4
wait_for TInfo 3 0 || fail "closing Info did not hide it"
check "closing Info leaves the program running" "1" "$(window_line TForm1 | field 3)"
xdotool key alt+i
wait_for TInfo 6 1 || fail "Info did not come back after closing"
check "Info comes back where the user left it" "$moved" "$(window_line TInfo | field 7)"
check "Info is reused: one window" "1" "$(probe windows | grep -c '^TInfo|')"

# The error box.
xdotool windowactivate --sync "$form1_x"
xdotool key Tab Tab Tab   # Button1, Button2, back to the amount field, its text selected
type_amount +INF
xdotool key Return Return
wait_for '#32770' 3 1 || fail "no error box for +INF"
listing=$(probe windows)
box=$(grep '^#32770|' <<<"$listing" || true)
check "error box caption" "$title" "$(field 2 <<<"$box")"
check "error box text" "1" "$(grep -c '^  Static|Invalid floating point operation\.|' <<<"$listing")"
check "converter window disabled under the box" "0" "$(grep '^TForm1|' <<<"$listing" | field 4)"
check "Info disabled under the box" "0" "$(grep '^TInfo|' <<<"$listing" | field 4)"
xdotool key Return
wait_for '#32770' 3 '' || true
sleep 0.3
listing=$(probe windows)
check "the box is gone after OK" "" "$(grep '^#32770|' <<<"$listing" || true)"
check "converter window enabled and active again" "1|1" "$(grep '^TForm1|' <<<"$listing" | cut -d'|' -f4,6)"
check "Info enabled again" "1" "$(grep '^TInfo|' <<<"$listing" | field 4)"
check "the focus stays on the clicked button" "Lire -> Euro" "$(focused_of "$listing" TForm1)"

# Minimize together, restore with the focus back: the focus on Euro -> Lire first.
xdotool key Right
sleep 0.2
check "Right on a button moves to the next one" "Euro -> Lire" "$(focused_of "$(probe windows)" TForm1)"
# openbox does not iconify a window that is transient for another, so the minimize comes as
# the system menu's Minimize gives it.
probe minimize TForm1
sleep 0.5
listing=$(probe windows)
check "minimizing the converter window hides both forms" "0 0" \
  "$(grep '^TForm1|' <<<"$listing" | field 3) $(grep '^TInfo|' <<<"$listing" | field 3)"
check "the application is minimized" "1" "$(grep '^TApplication|' <<<"$listing" | field 5)"
check "the window manager shows the application iconified" "Iconic" \
  "$(xprop -id "$application_x" WM_STATE | grep -o 'Iconic' || true)"
# What a taskbar does when the button of a minimized program is clicked.
xdotool windowactivate "$application_x"
wait_for TForm1 6 1 || fail "restoring did not bring the converter window back"
listing=$(probe windows)
check "restoring shows both forms" "1 1" \
  "$(grep '^TForm1|' <<<"$listing" | field 3) $(grep '^TInfo|' <<<"$listing" | field 3)"
check "restoring gives the focus back" "Euro -> Lire" "$(focused_of "$listing" TForm1)"

# A settings-change broadcast is taken and passed on, and changes nothing on screen. (Wine keeps
# a running process's locale values cached, so a registry change made from outside cannot
# reach it; the re-read itself is shown in-process by pavik-settings-test.)
probe settingchange
check "a settings change leaves the shown result alone" "0.52" \
  "$(control_of "$(probe windows)" TForm1 4 | field 2)"

# Closing the converter window, Info shown, ends the program with status 0.
xdotool windowactivate --sync "$form1_x"
xdotool key alt+F4
finish_pavik
check "closing the converter window with Info shown gives status 0" 0 "$status"

# --- Run 2: File > Esci ----------------------------------------------------------------------
start_pavik
xdotool windowactivate --sync "$(x_window "Lire <-> Euro")"
xdotool key alt+f e
finish_pavik
check "File > Esci gives status 1" 1 "$status"

# --- Run 3: the session ends -----------------------------------------------------------------
start_pavik
probe endsession
finish_pavik
check "WM_ENDSESSION gives status 0" 0 "$status"

# --- Run 4: Close on the taskbar button closes the converter window ------------------------
start_pavik
probe close
finish_pavik
check "a close request to the application window gives status 0" 0 "$status"

# Both windows, cut from the screen.
convert "$work/screen.png" -crop 590x330+250+80 +repage "$screenshot"

echo "e2e wall time: $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
[ "$failures" -eq 0 ]
