#!/usr/bin/env bash
# Started from its installed desktop entry, as a desktop's menu starts it, the program opens a
# window that the desktop can match back to that entry: the window's class is the entry's
# StartupWMClass, its icon name is the entry's Name (the application title), and it carries an
# icon of its own.
set -uo pipefail
build=${1:?build folder}
app_id=${2:?application id}
prefix=$(mktemp -d)
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
  rm -rf "$prefix"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
entry=$prefix/share/applications/$app_id.desktop
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }

# -displayfd lets the server pick a free display and say which; -noreset keeps it up between
# clients.
exec 3< <(Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 2>"$prefix/xvfb.log")
xvfb=$!
read -r -t 20 display <&3 || { cat "$prefix/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$display
runtime=$prefix/runtime
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime XDG_DATA_DIRS=$prefix/share:/usr/share PATH=$prefix/bin:$PATH

# gio launch reads Exec, Terminal and the rest of the entry and spawns the program as a
# desktop would; the program outlives it.
gio launch "$entry" >"$prefix/launch.log" 2>&1 || { cat "$prefix/launch.log"; fail "gio launch refused the entry"; exit 1; }

window=
for _ in $(seq 200); do
  for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
    if xprop -id "$id" WM_CLASS 2>/dev/null | grep "\"$(key StartupWMClass)\"\$" >/dev/null; then
      xwininfo -id "$id" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null && { window=$id; break 2; }
    fi
  done
  sleep 0.1
done
if [ -z "$window" ]; then
  cat "$prefix/launch.log"
  echo "FAIL: no window of class \"$(key StartupWMClass)\" appeared within 20 s"; exit 1
fi
program=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
[ -n "$program" ] && [ "$(readlink "/proc/$program/exe")" = "$prefix/bin/$(key Exec)" ] ||
  fail "the window does not belong to the installed $prefix/bin/$(key Exec)"
icon_name=$(xprop -id "$window" -notype _NET_WM_ICON_NAME | sed -n 's/^_NET_WM_ICON_NAME = "\(.*\)"$/\1/p')
[ "$icon_name" = "$(key Name)" ] || fail "the window's icon name is \"$icon_name\", the entry's Name is \"$(key Name)\""
# _NET_WM_ICON holds each size the window offers; the 32 x 32 picture is the one it is drawn for.
xprop -id "$window" _NET_WM_ICON | grep 'Icon (32 x 32)' >/dev/null || fail "the window offers no 32 x 32 icon"
[ $failed = 0 ] && echo "launch: window $window of class $(key StartupWMClass), icon name \"$icon_name\""
exit $failed
