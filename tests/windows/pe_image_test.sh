#!/usr/bin/env bash
# What can be checked of a Windows program without running it, for the 64-bit and the 32-bit
# build alike: the image format and subsystem, that it imports only DLLs that come with
# Windows (the C++ runtime is linked in, so the .exe runs alone), and the resources both
# programs carry: the icon MAINICON as built (the 16-colour 32 x 32 picture first), the version
# information with the version and the application title, and the DPI-aware manifest.
# Usage: pe_image_test.sh OBJDUMP FORMAT ICON VERSION TITLE IMAGE:SUBSYSTEM...
#   FORMAT pei-x86-64 or pei-i386; SUBSYSTEM 2 (window program) or 3 (console program)
set -uo pipefail
if [ $# -lt 6 ]; then
  echo "usage: pe_image_test.sh OBJDUMP FORMAT ICON VERSION TITLE IMAGE:SUBSYSTEM..." >&2
  exit 2
fi
objdump=$1 format=$2 icon=$3 version=$4 title=$5
shift 5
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
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll
  oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll "

# The UTF-16 texts of a version resource, as plain ASCII.
ascii() { tr -d '\000' <"$1"; }

for entry in "$@"; do
  image=${entry%:*} subsystem=${entry##*:}
  name=$(basename "$image")
  expect "$name: image format" "$format" \
    "$("$objdump" -f "$image" | sed -n 's/.*file format \(.*\)$/\1/p')"
  expect "$name: subsystem" "0000000$subsystem" \
    "$("$objdump" -p "$image" | awk '$1 == "Subsystem" { print $2 }')"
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
  wrestool -x --raw --type=24 "$image" >"$work/manifest.xml" 2>/dev/null
  expect "$name: the manifest declares DPI awareness" 1 \
    "$(grep -c '<dpiAware[^>]*>true</dpiAware>' "$work/manifest.xml")"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
