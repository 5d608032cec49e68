#!/usr/bin/env bash
# tools/windows/wine-run's held Wine server, in a prefix of the test's own: it outlasts a gap
# between two programs that the server left to itself does not, it ends with its release, and
# it ends by itself once the process that asked for it has gone, so that a run stopped before
# its clean-up leaves nothing running. Neither the hold nor the programs after it keep the
# caller's output open: a runner reading it to the end is not kept waiting.
# Usage: wine_server_test.sh WINE_RUN PREFIX PAVIK_CONVERT_EXE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_test_lib.sh"
wine_test_init "$1" "$2"
exe=$3
prefix=$(realpath -m "$wine_prefix")

server_runs() { WINEPREFIX=$prefix wineserver -k0 2>/dev/null && echo yes || echo no; }
# The processes that run in the prefix: Windows programs, the prefix's services and its server.
programs_left() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    grep -qzx "WINEPREFIX=$prefix" "$environ" 2>/dev/null && echo "$environ"
  done | wc -l
}
# Waits up to 10 s until the server has ended, then says whether it runs; and likewise until
# nothing of the prefix runs (the holder's own process leaves within a second of its server).
server_after_end() {
  for _ in $(seq 50); do [ "$(server_runs)" = no ] && break; sleep 0.2; done
  server_runs
}
left_after_end() {
  for _ in $(seq 50); do [ "$(programs_left)" = 0 ] && break; sleep 0.2; done
  programs_left
}
# The program's output goes to a file, not a pipe: a process of the prefix that kept it open
# would hold up a pipe's reader, and the checks below look for such a process instead.
convert() { run "$exe" --to-euro 1000 >"$work/out" 2>&1; tr -d '\r' <"$work/out"; }
# How many open files of running processes are the file $1.
holders() {
  local fd
  for fd in /proc/[0-9]*/fd/*; do [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] && echo "$fd"; done |
    wc -l
}
gap=2.5  # longer than the unheld server's life after its last program, about a second

expect "a first program in the fresh prefix" 0.52 "$(convert)"
sleep "$gap"
expect "left to itself, the server ends after the last program" no "$(server_after_end)"

# Held by a process of its own, which is then killed as a time-out kills a test run.
( "$wine_run" --hold "$wine_prefix" && touch "$work/held" && exec sleep 600 ) &
owner=$!
for _ in $(seq 600); do [ -e "$work/held" ] && break; sleep 0.1; done
expect "a held server runs" yes "$(server_runs)"
expect "a program under the held server" 0.52 "$(convert)"
sleep "$gap"
expect "the held server outlasts the gap" yes "$(server_runs)"
expect "a program after the gap" 0.52 "$(convert)"
kill -KILL "$owner"
wait "$owner" 2>/dev/null
expect "the held server ends once its holder has gone" no "$(server_after_end)"
expect "nothing of the prefix is left running after its holder has gone" 0 "$(left_after_end)"

# Held by this script, then released. Once the hold and the first program after it have
# ended, no process has their output open (as CTest's pipe, it would never reach its end).
"$wine_run" --hold "$wine_prefix" >"$work/caller-out" 2>&1
expect "a held server runs again" yes "$(server_runs)"
run "$exe" --to-euro 1000 >>"$work/caller-out" 2>&1
expect "the hold and a program under it: their output" 0.52 "$(tr -d '\r' <"$work/caller-out")"
expect "no process keeps the output of the hold and the program open" 0 \
  "$(holders "$work/caller-out")"
"$wine_run" --release "$wine_prefix"
expect "the release ends the server" no "$(server_runs)"
expect "nothing of the prefix is left running after the release" 0 "$(left_after_end)"
"$wine_run" --release "$work/never-made"
expect "releasing a prefix that was never made" "0|no" \
  "$?|$([ -e "$work/never-made" ] && echo yes || echo no)"
finish
