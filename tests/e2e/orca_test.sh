#!/usr/bin/env bash
# The window program with a real screen reader: Orca and speech-dispatcher from the system,
# headless beside the program on a virtual X server with openbox, and every utterance that
# reaches the synthesizer written to a file by speech-dispatcher's generic output module. The
# keyboard road a blind user takes (1000, Enter, Enter; Tab, Tab, Space; +INF and the error
# box; Alt+I, flat review and Info's OK; Alt+F), with the words heard checked at each step,
# in the C and the it_IT locales.
#
#   orca_test.sh PROGRAM LOCPATH INFO_LAYOUT OUTPUT_FOLDER
#
# LOCPATH is the folder of the compiled test locales (tests/locales), INFO_LAYOUT the Info
# window's layout as the program is compiled from it (the product's facts filled in). Prints what was heard at
# each step, and leaves in OUTPUT_FOLDER, for each locale, everything the synthesizer was given
# (orca-spoken-LOCALE.txt) and Orca's own record of the run (orca-LOCALE.debug).
set -uo pipefail

program=$(realpath "${1:?program}")
locpath=$(realpath "${2:?locale folder}")
info_layout=$(realpath -e "${3:-}") || { echo "FAIL: no Info window layout (\"${3:-}\")"; exit 1; }
out=$(mkdir -p "${4:?output folder}" && realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/harness.sh" "$@"

server_pid=""
wm_pid=""
speech_pid=""
orca_pid=""
stop_at_exit=(pavik_pid orca_pid speech_pid wm_pid server_pid)

# Orca runs once per user: a second one, of another run of this test at the same time (another
# build folder, another checkout), refuses to start. The runs take turns, under a lock of the
# user's, and an Orca that holds no lock (a screen reader in use, a run of an older test) is
# waited for before each start, never touched.
exec 9>"/tmp/pavik-e2e-orca-$(id -u).lock"
if ! flock -n 9; then
  echo "note: another run of this test has Orca: waiting for it"
  flock -w 300 9 || { echo "FAIL: Orca stayed taken for 5 minutes"; exit 1; }
fi
other_orcas() { pgrep -u "$(id -u)" -x orca | paste -sd' '; }
no_other_orca() { [ -z "$(other_orcas)" ]; }
start_display openbox --sm-disable || exit 1
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null 2>&1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM

# --- speech-dispatcher: its own configuration, every utterance appended to $work/spoken ------
# The default symbol pre-processing of the system's speechd.conf, as a user has it; a null
# audio device, which the output module wants even though it plays nothing.
mkdir -p "$work/speechd/modules"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$work/.asoundrc"
{
  grep -E '^(SymbolsPreproc|SymbolsPreprocFile) ' /etc/speech-dispatcher/speechd.conf
  printf 'LogDir "%s"\nAudioOutputMethod "alsa"\nAddModule "file" "sd_generic" "file.conf"\nDefaultModule file\n' "$work"
} >"$work/speechd/speechd.conf"
cat >"$work/speechd/modules/file.conf" <<MODULE
GenericExecuteSynth "printf '%s\\\\n' '\$DATA' >> $work/spoken"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "it" "it" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "it" "MALE1" "it"
MODULE
: >"$work/spoken"

# --- helpers ---------------------------------------------------------------------------------
heard_mark=0
mark() { heard_mark=$(wc -l <"$work/spoken"); }
since_mark() { tail -n +"$((heard_mark + 1))" "$work/spoken"; }
settled() {  # settled: something was heard since the mark, and nothing more for 0.8 s
  local before
  before=$(wc -l <"$work/spoken")
  [ "$before" -gt "$heard_mark" ] || return 1
  sleep 0.8
  [ "$(wc -l <"$work/spoken")" = "$before" ]
}
quiet() {  # quiet: nothing more heard for 1.5 s
  local before
  before=$(wc -l <"$work/spoken")
  sleep 1.5
  [ "$(wc -l <"$work/spoken")" = "$before" ]
}
step() {  # step NAME KEYS...: presses the keys, waits for the speech to settle, records it
  local name=$1
  shift
  mark
  xdotool key --clearmodifiers --delay 60 "$@"
  [ -z "${awaited:-}" ] || mentions "$awaited"  # a window that takes its time to appear
  awaited=""
  wait_for settled
  heard=$(since_mark)
  printf '  %-28s %s\n' "$name:" "$(printf '%s' "$heard" | paste -sd'|')"
}
# says LINE: one utterance since the step's keys was LINE (blanks around it aside), heard
# within the wait; mentions TEXT: one held TEXT; never_says TEXT: none held TEXT, once settled.
said_line() { heard=$(since_mark); sed 's/^ *//; s/ *$//' <<<"$heard" | grep -qxF -- "$expected"; }
said_within() { heard=$(since_mark); grep -qF -- "$expected" <<<"$heard"; }
says() { expected=$1; wait_for said_line; }
mentions() { expected=$1; wait_for said_within; }
never_says() { ! grep -qiF -- "$1" <<<"$heard"; }
# What the speech pre-processing makes of a text: a number's point set apart ("1 .01").
spoken_number() { sed 's/^ *//; s/\([0-9]\)\.\([0-9]\)/\1 .\2/g' <<<"$1"; }
find_window() { xdotool search --all --pid "$pavik_pid" --name "^$1\$" 2>/dev/null | head -1 | grep .; }

# --- one run in one locale ---------------------------------------------------------------------
# road LOCALE: Orca and the program in LOCALE, the keyboard road, the checks; the expected
# words come from the variables the caller sets (their names say what they are).
road() {
  local locale=$1
  echo "--- $locale"
  export LANG=$locale LC_ALL=$locale LANGUAGE="" LOCPATH="$locpath"
  printf 'LANG=%s\n' "$locale" >"$work/locale"
  export PAVIK_LOCALE_CONFIG="$work/locale"
  rm -f "$work/speechd.sock"
  speech-dispatcher -s -t 0 -C "$work/speechd" -c unix_socket -S "$work/speechd.sock" \
    >"$work/speechd.log" 2>&1 &
  speech_pid=$!
  check "speech-dispatcher starts" wait_for test -S "$work/speechd.sock" || { end_road; return; }
  export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
  rm -rf "$work/orca"
  mkdir -p "$work/orca"
  if ! no_other_orca; then
    echo "note: an Orca of this user runs (pid $(other_orcas)): waiting for it to end"
    check "no other Orca of this user runs" wait_for -t 300 no_other_orca || { end_road; return; }
  fi
  mark
  orca --debug-file="$work/orca-$locale.debug" -u "$work/orca" >"$work/orca.log" 2>&1 &
  orca_pid=$!
  check "Orca starts and speaks" wait_for settled ||
    { tail -5 "$work/orca.log"; end_road; return; }

  mark
  "$program" >"$work/pavik.log" 2>&1 &
  pavik_pid=$!
  form1=""
  wait_for find_window "Lire <-> Euro" && form1=$(find_window "Lire <-> Euro")
  wait_for settled
  heard=$(since_mark)
  printf '  %-28s %s\n' "start:" "$(printf '%s' "$heard" | paste -sd'|')"
  check "the window is announced by its name in words" says "$window_said"
  check "… and the amount field with its 0" eval 'says "$amount_said" && says "$zero_selected"'

  mark
  xdotool type --delay 60 1000
  wait_for settled
  step "Enter" Return
  check "Enter: the button is announced by its name in words" says "$button1_said"
  step "Enter" Return
  check "Enter: the amount is read whole" says "$amount_selected"
  check "… and the result with its unit" says "$euro_said"
  step "Tab" Tab
  check "Tab out of the amount field says nothing of its selection" never_says "$unselected"
  check "… the button by its name in words" says "$button1_said"
  step "Tab" Tab
  check "Tab: the other button by its name in words" says "$button2_said"
  step "Space" space
  check "Space: the amount read whole again" says "$amount_selected"
  check "… the lire result as one number, with its unit" says "$lire_said"

  mark
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 60 "+INF"
  wait_for settled
  step "Enter" Return
  awaited="Invalid floating point operation." step "Enter (error box)" Return
  check "the error box: its message" says "Invalid floating point operation."
  step "Enter (box closed)" Return
  check "… closed, the focus back on the button" says "$button1_said"
  step "Tab" Tab
  step "Tab" Tab
  check "back in the amount field: +INF whole" says "$inf_selected"
  check "… and the result and unit the screen shows" says "$failed_said"

  wait_for quiet
  step "Alt+I" alt+i
  check "Alt+I: the Info dialog" mentions "$info_said"
  check "… its name and version" mentions "$info_name"
  check "… its notice" mentions "$info_notice"
  check "… its contact lines" eval 'mentions "$(spoken_address "$info_email")" && mentions "$(spoken_address "$info_web")"'
  check "… its picture" mentions "$picture_said"
  check "… and its OK button" says "$ok_said"
  # Flat review, on the keypad: the line above (the contact line over the button), then the
  # line back, the button's.
  step "flat review: line above" KP_7
  check "flat review reads Info's lines" mentions "$(spoken_address "$info_web")"
  step "flat review: line below" KP_9
  check "… and the line with the button" mentions OK
  check "… never refusing the window" never_says "$review_refused"
  wait_for quiet
  step "Enter (Info's OK)" Return
  check "Info's OK: back to the amount field" says "$amount_said"
  # The window manager and the program may pass the activation back and forth a moment
  # longer (the window is then announced again): the menu is opened once all is still.
  wait_for eval '[ "$(xdotool getactivewindow)" = "$form1" ]'
  wait_for quiet
  step "Alt+F" alt+f
  check "Alt+F: the menu's item" says "Esci."
  step "Escape" Escape
  check "Escape: back on the menu" says "File."
  step "Escape" Escape
  check "Escape: back in the amount field" says "$amount_said"

  end_road
}
end_road() {  # end_road: the program, Orca and speech-dispatcher of the run ended, what was heard kept
  local name
  for name in pavik_pid orca_pid speech_pid; do
    [ -n "${!name}" ] && kill "${!name}" 2>/dev/null && wait "${!name}" 2>/dev/null
    printf -v "$name" %s ""
  done
  cp "$work/spoken" "$out/orca-spoken-$LANG.txt"
  cp "$work/orca-$LANG.debug" "$out/orca-$LANG.debug" 2>/dev/null
}

# The product's facts as the Info window shows them, from its layout as the program is built.
info_text() { sed -n "/name=\"$1\"/,/<\/widget>/s:.*<property name=\"text\"><string>\(.*\)</string>.*:\1:p" "$info_layout" | head -1; }

# Per locale: Orca's words for roles and states, what the pre-processing makes of the marks,
# and the program's results in that locale's settings.
set_words() {  # set_words FRAME TEXT SELECTED BUTTON DIALOG PLUS AT DOT DECIMAL_RESULT
  window_said="Da Lire a Euro e da Euro a Lire $1."
  amount_said="Importo da convertire $2."
  zero_selected="0 $3."
  amount_selected="1000 $3."
  inf_selected="$6 INF $3."
  button1_said="Da Lire a Euro $4."
  button2_said="Da Euro a Lire $4."
  ok_said="OK $4."
  info_said="Info $5"
  at_word=$7 dot_word=$8
  euro_said="$9 Euro."
  lire_said="1936270 Lire."  # no group mark, no symbol, in either locale
  failed_said="1936270 Euro."  # +INF lire to euro: the unit changed, the result did not
}
spoken_address() { sed "s/@/ $at_word /g; s/\./ $dot_word /g" <<<"$1"; }
info_name=$(spoken_number "$(info_text Label1)")
info_notice=$(info_text Label3 | sed 's/^([^)]*) //')
info_email=$(info_text Label4)
info_web=$(info_text Label5)
for fact in info_name info_notice info_email info_web; do  # else the checks of Info hear anything
  [ -n "${!fact}" ] || { echo "FAIL: no $fact in $info_layout"; exit 1; }
done
picture_said="Icona di Pavik"
unselected="unselected"
review_refused="blank"

# C: English words, "." as the decimal mark, which the pre-processing sets apart.
set_words frame text selected "push button" dialog plus at dot "0 .52"
road C.UTF-8
# it_IT: Italian words, "," as the decimal mark, "€ 1.936.270" on the screen.
set_words cornice testo selezionato pulsante dialogo più chiocciola punto "0,52"
unselected="non selezionato"
review_refused="vuota"
road it_IT.UTF-8

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
