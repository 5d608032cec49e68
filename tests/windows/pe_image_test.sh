#!/usr/bin/env bash
# What can be checked of a Windows program without running it, for the 64-bit and the 32-bit
# build alike: the image format and subsystem, that it imports only DLLs that come with
# Windows (the C++ runtime is linked in, so the .exe runs alone), and the resources both
# programs carry: the icon MAINICON as built (the 16-colour 32 x 32 picture first), the version
# information with the version, the application title, the author and the copyright, and the
# DPI-aware manifest. The images are those that ship: without symbols or debug information, and
# linked to the file beside them that holds it.
# Usage: pe_image_test.sh OBJDUMP FORMAT ICON VERSION TITLE AUTHOR COPYRIGHT IMAGE:SUBSYSTEM...
#   FORMAT pei-x86-64 or pei-i386; SUBSYSTEM 2 (window program) or 3 (console program)
set -uo pipefail
if [ $# -lt 8 ]; then
  echo "usage: pe_image_test.sh OBJDUMP FORMAT ICON VERSION TITLE AUTHOR COPYRIGHT IMAGE:SUBSYSTEM..." >&2
  exit 2
fi
objdump=$1 format=$2 icon=$3 version=$4 title=$5 author=$6 copyright=$7
shift 7
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $2"
    echo "  got:      $3"
    failures=$((failures + 1))
  fi
}

# The DLLs of every Windows installation that these programs may use; a MinGW runtime DLL
# (libstdc++-6, libgcc_s_*, libwinpthread-1) is not among them.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll oleacc.dll
  ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll "
# One blank between names, the line's end too, so that each name is found between blanks.
system_dlls=" $(echo $system_dlls) "

# The UTF-16 texts of a version resource, as plain ASCII.
ascii() { tr -d '\000' <"$1"; }
# The value of a version resource's text: the string after its key.
version_value() { "${objdump%objdump}strings" -el -n 1 "$1" | awk -v key="$2" 'found { print; exit } $0 == key { found = 1 }'; }

for entry in "$@"; do
  image=${entry%:*} subsystem=${entry##*:}
  name=$(basename "$image")
  expect "$name: image format" "$format" \
    "$("$objdump" -f "$image" | sed -n 's/.*file format \(.*\)$/\1/p')"
  expect "$name: subsystem" "0000000$subsystem" \
    "$("$objdump" -p "$image" | awk '$1 == "Subsystem" { print $2 }')"
  expect "$name: no debug sections" "" \
    "$("$objdump" -h "$image" | awk '$2 ~ /^\.(debug|zdebug)/ { print $2 }' | tr '\n' ' ')"
  expect "$name: no symbol table" 0 "$("$objdump" -f "$image" | grep -c HAS_SYMS)"
  "${objdump%objdump}objcopy" --dump-section .gnu_debuglink="$work/debuglink" "$image" \
    "$work/copy.exe" 2>/dev/null
  expect "$name: its debug information lies beside it" "$name.debug" \
    "$(tr '\000' '\n' 2>/dev/null <"$work/debuglink" | head -n1)"
  expect "$name: the file beside it has the debug information" 1 \
    "$("$objdump" -h "$image.debug" 2>/dev/null | grep -q ' \.debug_info ' && echo 1)"
  imports=$("$objdump" -p "$image" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  expect "$name: imports some DLL" 1 "$([ -n "$imports" ] && echo 1)"
  for dll in $imports; do
    expect "$name: imports $dll, which comes with Windows" 1 \
      "$(case "$system_dlls" in *" $dll "*) echo 1;; esac)"
  done

  wrestool -x --type=14 --name=MAINICON "$image" >"$work/icon.ico" 2>/dev/null
  expect "$name: MAINICON is the icon as built" "$(icotool -l "$icon")" "$(icotool -l "$work/icon.ico")"
  expect "$name: MAINICON begins with the 16-colour 32 x 32 picture" \
    "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16" \
    "$(icotool -l "$work/icon.ico" | head -1)"
  wrestool -x --raw --type=16 "$image" >"$work/version.res" 2>/dev/null
  expect "$name: version information names the version" 1 \
    "$(ascii "$work/version.res" | grep -c "FileVersion.*$version")"
  expect "$name: version information names the title" 1 \
    "$(ascii "$work/version.res" | grep -Fc "$title")"
  expect "$name: version information names the author" "$author" \
    "$(version_value "$work/version.res" CompanyName)"
  expect "$name: version information states the licence's copyright" "$copyright" \
    "$(version_value "$work/version.res" LegalCopyright)"
  wrestool -x --raw --type=24 "$image" >"$work/manifest.xml" 2>/dev/null
  expect "$name: the manifest declares DPI awareness" 1 \
    "$(grep -c '<dpiAware[^>]*>true</dpiAware>' "$work/manifest.xml")"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
