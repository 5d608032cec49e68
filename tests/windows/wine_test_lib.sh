# Shared by the Windows tests that drive programs under Wine from the host (sourced).
#   wine_test_init WINE_RUN PREFIX  sets up `run` (a Windows program in the prefix) and a
#                                   scratch folder $work, removed at exit
#   expect WHY EXPECTED GOT         one check; the script's status counts the failures
#   set_international NAME=VALUE... sets values of HKCU\Control Panel\International by one
#                                   `reg import`; the values are ANSI (code page 1252) text
#   keep_international              saves that key now and puts it back at exit
set -uo pipefail

failures=0
international='HKEY_CURRENT_USER\Control Panel\International'

wine_test_init() {
  wine_run=$1
  wine_prefix=$2
  work=$(mktemp -d)
  trap wine_test_cleanup EXIT
}

wine_test_cleanup() {
  if [ -n "${saved_international:-}" ]; then
    run reg import "$(windows_path "$saved_international")" >/dev/null 2>&1 ||
      echo "could not put back $international" >&2
  fi
  rm -rf "$work"
}

run() { "$wine_run" "$wine_prefix" "$@"; }

# Wine shows the host's root as drive Z:.
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

expect() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $(printf '%q' "$2")"
    echo "  got:      $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}

set_international() {
  local file=$work/international.reg pair
  {
    printf 'REGEDIT4\r\n\r\n[%s]\r\n' "$international"
    for pair in "$@"; do printf '"%s"="%s"\r\n' "${pair%%=*}" "${pair#*=}"; done
  } >"$file"
  run reg import "$(windows_path "$file")" >/dev/null 2>&1 || {
    echo "FAILED: reg import of $*"
    failures=$((failures + 1))
  }
}

keep_international() {
  saved_international=$work/saved-international.reg
  run reg export "$international" "$(windows_path "$saved_international")" /y >/dev/null 2>&1 || {
    echo "could not save $international" >&2
    exit 1
  }
}

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  exit 0
}
