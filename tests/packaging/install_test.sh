#!/usr/bin/env bash
# `cmake --install` of the build into an empty prefix puts the program, its desktop entry, its
# metainfo and its icons where a freedesktop desktop looks for them, and the installed tree as a
# whole passes AppStream's check of an installed application.
set -uo pipefail
build=${1:?build folder}
app_id=${2:?application id}
shift 2
sizes=("$@")
. "$(dirname "$0")/png_header.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$prefix.log"

expect_file() { [ -f "$prefix/$1" ] || fail "nothing at $1"; }
expect_file "share/applications/$app_id.desktop"
expect_file "share/metainfo/$app_id.metainfo.xml"
expect_file "share/icons/hicolor/scalable/apps/pavik.svg"
for n in "${sizes[@]}"; do
  png=share/icons/hicolor/${n}x${n}/apps/pavik.png
  expect_file "$png"
  if [ -f "$prefix/$png" ]; then
    read -r w h _ < <(png_facts "$prefix/$png")
    [ "$w x $h" = "$n x $n" ] || fail "$png is $w x $h"
  fi
done
for program in pavik pavik-convert; do
  [ -x "$prefix/bin/$program" ] || fail "no program at bin/$program"
done
# The entry's Exec must name something installed in the prefix's bin, or the menu starts nothing.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/$app_id.desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "the entry runs \"$exec_name\", which is not installed in bin"
if [ -f "$prefix/share/applications/$app_id.desktop" ]; then
  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "the installed entry does not validate"
fi
# validate-tree reads the tree as a software centre would: metainfo, entry and icon together.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree rejects the installed tree"

# Nothing lands outside bin, the freedesktop places, the completion folder and the manual and
# documentation folders:
# a stray file is a packaging bug.
while IFS= read -r f; do
  case $f in
    bin/*|share/applications/*|share/metainfo/*|share/icons/hicolor/*|share/man/*|share/doc/pavik/*) ;;
    share/bash-completion/completions/pavik-convert) ;;
    *) fail "unexpected installed file $f" ;;
  esac
done < <(cd "$prefix" && find . -type f | sed 's:^\./::')
[ $failed = 0 ] && echo "install: $(cd "$prefix" && find . -type f | wc -l) files in their places"
exit $failed
