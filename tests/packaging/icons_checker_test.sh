#!/usr/bin/env bash
# The icon check must refuse the faults it is there for: a fixture copy of the icon folder is
# broken one way at a time, and each broken copy must be rejected while the intact copy passes.
set -uo pipefail
icons=${1:?resources/icons folder}
check=$(dirname "$0")/icons_test.sh
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fixture() { rm -rf "$work/icons"; cp -r "$icons" "$work/icons"; }

fixture
bash "$check" "$work/icons" 16 32 48 >/dev/null || { echo "FAIL: the intact copy is rejected"; failed=1; }

expect_rejected() {
  local why=$1
  if bash "$check" "$work/icons" 16 32 48 >/dev/null; then
    echo "FAIL: not rejected: $why"; failed=1
  else
    echo "rejected as it should be: $why"
  fi
}

fixture
cp "$work/icons/hicolor/32x32/apps/pavik.png" "$work/icons/hicolor/48x48/apps/pavik.png"
expect_rejected "a 32-pixel picture in the 48x48 folder"

fixture
rm "$work/icons/hicolor/16x16/apps/pavik.png"
expect_rejected "a missing size"

fixture
cp "$work/icons/hicolor/32x32/apps/pavik.png" "$work/icons/pavik-32.png"
expect_rejected "a full-colour 32-pixel picture as the program's own icon"

if [ -x "$convert" ]; then
  fixture
  "$convert" "$icons/hicolor/32x32/apps/pavik.png" -colors 64 "PNG8:$work/icons/pavik-32.png"
  expect_rejected "an indexed picture with more than 16 colours"
fi

fixture
printf 'not a picture' > "$work/icons/pavik-32.png"
expect_rejected "a file that is no PNG"
exit $failed
