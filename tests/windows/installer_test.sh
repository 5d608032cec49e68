#!/usr/bin/env bash
# The 64-bit installer under Wine: a silent install (/S) puts the programs, the licence, the
# uninstaller, the Start-menu folder and the uninstall entry in place; the installed programs
# run; a silent uninstall takes every one of them away again.
# Usage: installer_test.sh WINE_RUN PREFIX INSTALLER VERSION TITLE PROGRAM...
#   PROGRAM: the programs the installer should hold (pavik-convert, pavik)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_test_lib.sh"
wine_test_init "$1" "$2"
installer=$3 version=$4 title=$5
shift 5
programs=("$@")

# With the window program in the installer, the test starts it on a private X server, made
# before anything runs in the prefix (which is then this test's own: see CMakeLists.txt).
xvfb=""
if [[ " ${programs[*]} " == *" pavik "* ]]; then
  exec 5>"$work/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wine_test_cleanup' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$work/display")
fi

folder="$wine_prefix/drive_c/Program Files/Pavik"
menu="$wine_prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pavik"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pavik'
has_key() { run reg query "$key" >/dev/null 2>&1 && echo yes || echo no; }

# What an earlier run that failed half-way may have left would hide what this one does.
if [ -e "$folder" ] || [ -e "$menu" ] || [ "$(has_key)" = yes ]; then
  echo "removing what an earlier run left behind"
  rm -rf "$folder" "$menu"
  run reg delete "$key" /f >/dev/null 2>&1
fi

run "$installer" /S
expect "the silent install succeeds" 0 $?
expected_files=(LICENSE.txt uninstall.exe)
for program in "${programs[@]}"; do expected_files+=("$program.exe"); done
expect "the installed files" "$(printf '%s\n' "${expected_files[@]}" | sort)" \
  "$(ls "$folder" 2>/dev/null | sort)"
expect "the licence is a Windows text file" "$(grep -c '' "$folder/LICENSE.txt")" \
  "$(grep -c $'\r$' "$folder/LICENSE.txt")"
shortcuts=("Pavik - riga di comando.lnk")
for program in "${programs[@]}"; do [ "$program" = pavik ] && shortcuts+=("Pavik.lnk"); done
expect "the Start-menu entries" "$(printf '%s\n' "${shortcuts[@]}" | sort)" \
  "$(ls "$menu" 2>/dev/null | sort)"
expect "the uninstall entry's version" "$version" \
  "$(run reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '$1 == "DisplayVersion" { print $3 }')"
expect "the uninstall entry's quiet command" '"C:\Program Files\Pavik\uninstall.exe" /S' \
  "$(run reg query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
     sed -n 's/^ *QuietUninstallString *REG_SZ *//p')"

# The installed command-line program runs alone, from its own folder.
got=$(run 'C:\Program Files\Pavik\pavik-convert.exe' --to-euro 1000 | od -An -c)
expect "the installed pavik-convert.exe converts" "$(printf '0.52\r\n' | od -An -c)" "$got"
# The installed window program starts and shows its application window, captioned with the
# title (found with xdotool on the private X server).
if [ -n "$xvfb" ]; then
  run 'C:\Program Files\Pavik\pavik.exe' >/dev/null 2>&1 &
  window=$!
  shown=no
  for _ in $(seq 150); do
    if xdotool search --name "^$title\$" >/dev/null 2>&1; then
      shown=yes
      break
    fi
    sleep 0.2
  done
  expect "the installed pavik.exe shows its window" yes "$shown"
  # The prefix is this test's own: ending its Wine server ends the program.
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null
  wait "$window" 2>/dev/null
fi

# The uninstaller copies itself out of the folder and runs from there, so the command returns
# before the work is done: wait for the folder to go.
run "$folder/uninstall.exe" /S
expect "the silent uninstall starts" 0 $?
for _ in $(seq 1 300); do
  [ -e "$folder" ] || break
  sleep 0.2
done
expect "no installation folder is left" no "$([ -e "$folder" ] && echo yes || echo no)"
expect "no Start-menu folder is left" no "$([ -e "$menu" ] && echo yes || echo no)"
expect "no uninstall entry is left" no "$(has_key)"
finish
