#!/usr/bin/env bash
# cpack builds one .deb from the build's install tree: its file list is exactly what
# `cmake --install` puts under /usr, its control fields name the package and version, and its
# dependencies were found from the installed programs.
set -uo pipefail
build=${1:?build folder}
version=${2:?package version}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! (cd "$work" && "${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1
fi
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} = 1 ] || { echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pavik ] || fail "Package is \"$(field Package)\""
[ "$(field Version)" = "$version" ] || fail "Version is \"$(field Version)\", not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is \"$(field Architecture)\""
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
field Depends | grep 'libqt6widgets6' >/dev/null || fail "Depends does not name the Qt widgets library: \"$(field Depends)\""

# The same install tree, installed by hand under /usr, is the list the package must hold.
DESTDIR="$work/root" "${CMAKE:-cmake}" --install "$build" --prefix /usr >/dev/null || fail "cmake --install into DESTDIR"
(cd "$work/root" && find . -type f | sed 's:^\./:/:' | sort) >"$work/want"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's:^\./:/:' | sort >"$work/have"
if ! diff -u "$work/want" "$work/have" >"$work/diff"; then
  echo "FAIL: the package's files differ from the install tree (- install, + package):"
  cat "$work/diff"; failed=1
fi
# Installed files belong to root and programs are executable for everyone.
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print "FAIL: owned by " $2 ": " $6; bad=1 } END { exit bad }' || failed=1
while read -r mode path; do
  case $path in
    */bin/*) [[ $mode == -rwxr-xr-x ]] || fail "$path has mode $mode" ;;
    *) [[ $mode == -rw-r--r-- ]] || fail "$path has mode $mode" ;;
  esac
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }')
# Programs ship stripped: debugging sections would multiply the package's size.
dpkg-deb -x "$deb" "$work/unpacked"
for program in "$work"/unpacked/usr/bin/*; do
  [ -f "$program" ] || continue
  readelf -S "$program" | grep '\.debug_info' >/dev/null && fail "$(basename "$program") carries debugging information"
done
[ $failed = 0 ] && echo "deb: $(basename "$deb") holds the install tree ($(wc -l <"$work/have") files)"
exit $failed
