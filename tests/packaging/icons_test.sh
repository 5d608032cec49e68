#!/usr/bin/env bash
# The committed icon pictures are what their places promise: each hicolor PNG is square at the
# size its folder names, and the program's own picture is 32 x 32 with at most 16 colours in an
# indexed palette.
set -uo pipefail
icons=${1:?resources/icons folder}
shift
. "$(dirname "$0")/png_header.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

[ -f "$icons/pavik.svg" ] || fail "no SVG source at $icons/pavik.svg"
for n in "$@"; do
  png=$icons/hicolor/${n}x${n}/apps/pavik.png
  if [ ! -f "$png" ]; then fail "missing $png"; continue; fi
  read -r w h depth type _ < <(png_facts "$png") || { fail "$png unreadable"; continue; }
  [ "$w" = "$n" ] && [ "$h" = "$n" ] || fail "$png is ${w}x${h}, its folder says ${n}x${n}"
  # Colour types 4 and 6 carry alpha: an icon without transparency shows a square on any panel.
  [ "$type" = 6 ] || [ "$type" = 4 ] || [ "$type" = 3 ] || fail "$png has no transparency (colour type $type)"
done

png=$icons/pavik-32.png
if read -r w h depth type entries < <(png_facts "$png"); then
  [ "$w" = 32 ] && [ "$h" = 32 ] || fail "$png is ${w}x${h}, not 32x32"
  [ "$type" = 3 ] || fail "$png is not indexed (colour type $type)"
  [ "$entries" -ge 2 ] && [ "$entries" -le 16 ] || fail "$png has $entries palette entries, not 2 to 16"
  [ "$depth" -le 4 ] || fail "$png stores $depth bits a pixel, more than 16 colours need"
else
  fail "$png missing or unreadable"
fi
[ $failed = 0 ] && echo "icons: all in place"
exit $failed
