#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo, as the build writes them for installing, pass
# the freedesktop validators, and they point at each other and at the program's icon.
set -uo pipefail
desktop=${1:?desktop entry}
metainfo=${2:?metainfo file}
title=${3:?application title}
version=${4:?version}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
# --no-net: a validation that must pass offline, as on a build machine.
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $metainfo"

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ "$(key Name)" = "$title" ] || fail "the desktop shows \"$(key Name)\", not the application title \"$title\""
[ "$(key Icon)" = pavik ] || fail "Icon is \"$(key Icon)\", not the installed icon name pavik"
[ "$(key Exec)" = pavik ] || fail "Exec is \"$(key Exec)\", not the installed program pavik"
# The window system's class of a Qt program is its file name: the desktop matches windows by it.
[ "$(key StartupWMClass)" = pavik ] || fail "StartupWMClass is \"$(key StartupWMClass)\", not pavik"
[ -n "$(key 'Comment\[it\]')" ] || fail "no Italian Comment"

id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] || fail "the metainfo launches \"$launchable\", the entry is $(basename "$desktop")"
[ "$id.desktop" = "$(basename "$desktop")" ] || fail "component id \"$id\" does not name the entry $(basename "$desktop")"
release=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo")
[ "$release" = "$version" ] || fail "the metainfo's release is \"$release\", not the version $version"
grep -q '@[A-Z_]*@' "$metainfo" "$desktop" && fail "a build setting was left unreplaced: $(grep -ho '@[A-Z_]*@' "$metainfo" "$desktop" | sort -u | tr '\n' ' ')"
exit $failed
