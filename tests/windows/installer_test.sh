#!/usr/bin/env bash
# The 64-bit installer under Wine, in a prefix of the test's own, with a private X server for
# the programs and the installer's windows (read and pressed through pavik-probe):
#  - a silent install (/S) puts the programs as shipped, the licence, the uninstaller, the
#    Start-menu folder and the uninstall entry in place, and the installed programs run;
#  - while either installed program runs, the silent uninstaller and the silent installer stop
#    with exit status 2 and change nothing; interactively the uninstaller asks for the program
#    to be closed, changes nothing when the user gives up, and goes on once it is closed;
#  - the installer and the uninstaller speak Italian: NSIS's own Italian texts;
#  - a silent uninstall takes every installed thing away again.
# Usage: PAVIK_TITLE=... PAVIK_AUTHOR=... PAVIK_NLF=Italian.nlf \
#        installer_test.sh WINE_RUN PREFIX INSTALLER PROBE VERSION
#   the programs as shipped lie beside the installer's inputs (see CMakeLists.txt)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_test_lib.sh"
wine_test_init "$1" "$2"
installer=$3 probe_exe=$4 version=$5
title=$PAVIK_TITLE
started=$(date +%s.%N)

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap '"$wine_run" --release "$wine_prefix"; kill "$xvfb" 2>/dev/null; wine_test_cleanup' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
# One Wine server for the prefix from here to the end, whatever the gaps between programs.
"$wine_run" --hold "$wine_prefix" || exit 1

folder="$wine_prefix/drive_c/Program Files/Pavik"
windows_folder='C:\Program Files\Pavik'
menu="$wine_prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pavik"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pavik'
has_key() { run reg query "$key" >/dev/null 2>&1 && echo yes || echo no; }
reg_value() {
  run reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
probe() { run "$probe_exe" "$@" | tr -d '\r'; }
# NSIS's own Italian text for one of its strings (the line after "# ^NAME" in the .nlf), in
# code page 1252 as the windows' ANSI texts are.
nlf() { sed -n "/^# ^$1\$/{n;p;q}" "$PAVIK_NLF" | tr -d '\r'; }
# The texts of the enabled dialogs and message boxes, one per line: captions, then controls.
dialog_texts() { probe windows | awk -F'|' '/^#32770\|/ { on = $4 == 1; if (on) print $2; next }
                                          /^  / && on { print $2 }'; }
wait_dialog_text() {  # wait_dialog_text TEXT: until an enabled dialog shows it, at most 30 s
  for _ in $(seq 150); do
    dialog_texts | grep -Fqx -- "$1" && return 0
    sleep 0.2
  done
  return 1
}
wait_no_dialog() {
  for _ in $(seq 150); do
    [ -z "$(probe windows | grep '^#32770|')" ] && return 0
    sleep 0.2
  done
  return 1
}
# What the installation holds, to tell whether a run changed it: the files with their
# contents, the Start-menu entries, the uninstall entry.
state() {
  (cd "$folder" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
  ls "$menu" 2>/dev/null
  has_key
}

# The copy of itself that the uninstaller hands its work to (see below) is running.
copy_runs() { grep -qsa 'nsu[^\\]*\.tmp.Un\.exe' /proc/[0-9]*/cmdline; }
# Once the folder has gone and the uninstaller's copy has ended, nothing is left.
expect_all_removed() {  # expect_all_removed WHEN
  for _ in $(seq 1 300); do
    [ -e "$folder" ] || copy_runs || break
    sleep 0.2
  done
  expect "$1 no installation folder is left" no "$([ -e "$folder" ] && echo yes || echo no)"
  expect "$1 no Start-menu folder is left" no "$([ -e "$menu" ] && echo yes || echo no)"
  expect "$1 no uninstall entry is left" no "$(has_key)"
}

# What an earlier run that failed half-way may have left would hide what this one does.
if [ -e "$folder" ] || [ -e "$menu" ] || [ "$(has_key)" = yes ]; then
  echo "removing what an earlier run left behind"
  rm -rf "$folder" "$menu"
  run reg delete "$key" /f >/dev/null 2>&1
fi

# --- The interactive installer: its first page in Italian; Annulla ends it ----------------
run "$installer" >/dev/null 2>&1 &
setup=$!
wait_dialog_text "$(nlf AcceptBtn)" || echo "no installer window appeared"
texts=$(dialog_texts)
for string in NextBtn CancelBtn AcceptBtn; do
  expect "the installer's $string is NSIS's Italian one" 1 "$(grep -Fxc -- "$(nlf "$string")" <<<"$texts")"
done
expect "the installer's caption" "Installazione di $title" \
  "$(head -n1 <<<"$texts" | sed 's/: .*//')"
probe press 2
wait "$setup"
expect "Annulla ends the installer, having installed nothing" "1|no" \
  "$?|$([ -e "$folder" ] && echo yes || echo no)"

# --- The silent install ------------------------------------------------------------------
run "$installer" /S
expect "the silent install succeeds" 0 $?
expect "the installed files" "$(printf '%s\n' LICENSE.txt pavik-convert.exe pavik.exe uninstall.exe)" \
  "$(ls "$folder" 2>/dev/null | sort)"
shipped=$(dirname "$installer")/packaging/windows/release
for program in pavik pavik-convert; do
  expect "the installed $program.exe is the one shipped, stripped" same \
    "$(cmp -s "$shipped/$program.exe" "$folder/$program.exe" && echo same)"
done
expect "the licence is a Windows text file" "$(grep -c '' "$folder/LICENSE.txt")" \
  "$(grep -c $'\r$' "$folder/LICENSE.txt")"
expect "the Start-menu entries" "$(printf '%s\n' "Pavik - riga di comando.lnk" Pavik.lnk)" \
  "$(ls "$menu" 2>/dev/null | sort)"
expect "the uninstall entry's version" "$version" "$(reg_value DisplayVersion)"
expect "the uninstall entry's publisher is the author" "$PAVIK_AUTHOR" "$(reg_value Publisher)"
expect "the uninstall entry's quiet command" "\"$windows_folder\\uninstall.exe\" /S" \
  "$(reg_value QuietUninstallString)"

got=$(run "$windows_folder\\pavik-convert.exe" --to-euro 1000 | od -An -c)
expect "the installed pavik-convert.exe converts" "$(printf '0.52\r\n' | od -An -c)" "$got"

# --- Either program running --------------------------------------------------------------
# pavik-convert.exe converting its input, which this test holds open: running once its first
# line has come out.
mkfifo "$work/input"
run "$windows_folder\\pavik-convert.exe" --to-euro <"$work/input" >"$work/convert.out" 2>&1 &
convert=$!
exec 6>"$work/input"
printf '1000\n' >&6
for _ in $(seq 150); do [ -s "$work/convert.out" ] && break; sleep 0.2; done
before=$(state)
# _?= makes the uninstaller run in place and end with the run, so that its status is the
# run's. It takes the rest of the command line unquoted, which Wine's command line cannot
# give with a blank in it: the folder's short name has none.
short_folder=$(run cmd /c dir /x 'C:\' | tr -d '\r' |
               awk 'NF > 1 && $(NF - 1) " " $NF == "Program Files" {
                      for (i = 1; i < NF; i++) if ($i == "<DIR>") print $(i + 1) }')
short_folder="C:\\$short_folder\\Pavik"
expect "the folder's short name $short_folder is the folder" yes \
  "$(run cmd /c if exist "$short_folder\\uninstall.exe" echo yes | tr -d '\r')"
run "$folder/uninstall.exe" /S "_?=$short_folder"
expect "with pavik-convert.exe running the silent uninstall fails" 2 $?
expect "... and changes nothing" "$before" "$(state)"
printf '1936.27\n' >&6
exec 6>&-
wait "$convert"
expect "pavik-convert.exe ran on undisturbed" "$(printf '0.52\r\n1\r\n')" "$(cat "$work/convert.out")"

run "$windows_folder\\pavik.exe" >/dev/null 2>&1 &
window=$!
shown=no
for _ in $(seq 150); do
  xdotool search --name "^$title\$" >/dev/null 2>&1 && { shown=yes; break; }
  sleep 0.2
done
expect "the installed pavik.exe shows its window" yes "$shown"

run "$folder/uninstall.exe" /S "_?=$short_folder"
expect "with pavik.exe running the silent uninstall fails" 2 $?
expect "... and changes nothing" "$before" "$(state)"
# Without _?= the uninstaller hands the work to a copy of itself and returns at once (NSIS
# does so in order to remove its own file); the copy meets the running program as well.
run "$folder/uninstall.exe" /S
for _ in $(seq 25); do copy_runs && break; sleep 0.2; done
for _ in $(seq 150); do copy_runs || break; sleep 0.2; done
expect "the uninstaller's copy changes nothing either" "$before" "$(state)"
run "$installer" /S
expect "with pavik.exe running the silent install over it fails" 2 $?
expect "... and changes nothing" "$before" "$(state)"

# Interactively: Disinstalla, then the box asking to close Pavik; Annulla changes nothing.
run "$folder/uninstall.exe" >/dev/null 2>&1
wait_dialog_text "$(nlf UninstallBtn)" || echo "no uninstaller window appeared"
texts=$(dialog_texts)
for string in UninstallBtn CancelBtn; do
  expect "the uninstaller's $string is NSIS's Italian one" 1 "$(grep -Fxc -- "$(nlf "$string")" <<<"$texts")"
done
probe press 1
running_text="Pavik $(printf '\350') in esecuzione (pavik.exe)."
wait_dialog_text "$running_text" || echo "no box asked to close Pavik"
expect "the uninstaller asks to close Pavik" 1 "$(dialog_texts | grep -Fxc -- "$running_text")"
probe press 2
wait_no_dialog || echo "the uninstaller did not end"
expect "Annulla changes nothing" "$before" "$(state)"

# Again, and this time Pavik is closed (its taskbar entry's Close) before Riprova.
run "$folder/uninstall.exe" >/dev/null 2>&1
wait_dialog_text "$(nlf UninstallBtn)" || echo "no uninstaller window appeared"
probe press 1
wait_dialog_text "$running_text" || echo "no box asked to close Pavik"
probe close
wait "$window"
expect "pavik.exe closed by the user ends with status 0" 0 $?
probe press 4
wait_dialog_text "$(nlf CloseBtn)" || echo "the uninstaller did not finish"
probe press 1
wait_no_dialog || echo "the uninstaller did not end"
expect_all_removed "after Riprova"

# --- Install again, and the silent uninstall with nothing running --------------------------
run "$installer" /S
expect "the silent install succeeds again" 0 $?
run "$folder/uninstall.exe" /S
expect "the silent uninstall starts" 0 $?
expect_all_removed "after the silent uninstall"
echo "installer test wall time: $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
finish
