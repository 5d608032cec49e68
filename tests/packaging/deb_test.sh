#!/usr/bin/env bash
# cpack builds one .deb from the build's install tree: its file list is exactly what
# `cmake --install` puts under /usr, its control fields name the package and version, and its
# dependencies were found from the installed programs. It carries what Debian asks of every
# package (the copyright file in the machine-readable format with the licence of LICENSE, a
# changelog, a manual page for each program) and the completion, and Debian's own checker,
# lintian, finds no error and no warning in it.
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
doc=$work/unpacked/usr/share/doc/pavik
for f in usr/share/doc/pavik/copyright usr/share/doc/pavik/changelog.gz usr/share/man/man1/pavik.1.gz \
         usr/share/man/man1/pavik-convert.1.gz usr/share/bash-completion/completions/pavik-convert; do
  [ -f "$work/unpacked/$f" ] || fail "no /$f in the package"
done
if [ -f "$doc/copyright" ]; then
  head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  # Its licence paragraph is LICENSE's text, a blank before each line and "." for empty ones.
  license=$(dirname "$0")/../../LICENSE
  want=$(sed -n '/^Copyright /,$p' "$license" | tail -n +2 | sed -e '/./!s/^/./' -e 's/^/ /' | sed '1{/^ \.$/d}')
  have=$(awk '/^License: Expat$/ {text = ""; on = 1; next} on {text = text $0 "\n"} END {printf "%s", text}' "$doc/copyright")
  [ "$have" = "$want" ] || fail "the copyright file's licence is not LICENSE's"
  grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$license")" "$doc/copyright" ||
    fail "the copyright file does not name LICENSE's holders"
fi

# Every tag of level warning or error fails; lintian's note about running as root is no tag.
if ! tags=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2> >(grep -v 'root privileges' >&2)); then
  echo "FAIL: lintian:"; echo "$tags"; failed=1
fi

[ $failed = 0 ] && echo "deb: $(basename "$deb") holds the install tree ($(wc -l <"$work/have") files)"
exit $failed
