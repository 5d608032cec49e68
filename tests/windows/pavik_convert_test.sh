#!/usr/bin/env bash
# pavik-convert.exe as a whole under Wine: its output bytes (ANSI, CRLF line ends) when
# redirected, what a console shows, exit statuses, --locale with Windows locale names, and the
# system default locale's settings from the prefix's registry.
# Usage: pavik_convert_test.sh WINE_RUN PREFIX PAVIK_CONVERT_EXE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_test_lib.sh"
wine_test_init "$1" "$2"
exe=$3

# why | arguments (split at blanks) | standard input | standard output | standard error | status
# (printf formats; the prefix's system default locale is en-US, its ANSI code page 1252, so
# \x80 is the euro sign)
cases=(
  "lire to euro; a whole euro has no decimals|--to-euro 1000 1936.27||0.52\r\n1\r\n||0"
  "euro to lire in the en-US layout|--to-lire 1000 -1||\$1,936,270\r\n(\$1,936)\r\n||0"
  "a Windows locale name|--to-euro --locale it-IT 1000||0,52\r\n||0"
  "the euro sign is the ANSI byte|--to-lire --locale=it-IT 1000 -1||1.936.270 \x80\r\n-1.936 \x80\r\n||0"
  "lines of standard input, CRLF or LF|--to-euro|1000\r\n2000\n3000|0.52\r\n1.03\r\n1.55\r\n||0"
  "a Ctrl-Z byte ends no input|--to-euro|1000\x1a\n2000\n|0.52\r\n1.03\r\n||0"
  "a fault leaves an empty line and is named|--to-euro|1000\n+INF\n2000\n|0.52\r\n\r\n1.03\r\n|line 2: Invalid floating point operation.\r\n|1"
  "arguments are ANSI text too|--to-lire --currency-symbol=€ 1||\x801,936\r\n||0"
  "a locale name Windows does not know|--to-euro --locale=xx-YY 1|||pavik-convert: locale 'xx-YY' cannot be loaded\r\nUsage: pavik-convert --to-euro|--to-lire [OPTION]... [AMOUNT]...\r\nTry 'pavik-convert --help' for more information.\r\n|2"
  "a Linux locale name is not a Windows one|--to-euro --locale=it_IT.UTF-8 1|||pavik-convert: locale 'it_IT.UTF-8' cannot be loaded\r\nUsage: pavik-convert --to-euro|--to-lire [OPTION]... [AMOUNT]...\r\nTry 'pavik-convert --help' for more information.\r\n|2"
)
for row in "${cases[@]}"; do
  IFS='|' read -r why args input out err status <<<"${row}"
  # The usage text has a "|" of its own: whatever follows the fifth field up to the last one
  # belongs to the error output.
  if [ "$(grep -o '|' <<<"$row" | wc -l)" -gt 5 ]; then
    rest=${row#*|*|*|*|}
    status=${rest##*|}
    err=${rest%|*}
  fi
  read -r -a argv <<<"$args"
  printf "$input" >"$work/in"
  run "$exe" "${argv[@]}" <"$work/in" >"$work/out" 2>"$work/err"
  got_status=$?
  expect "$why: status" "$status" "$got_status"
  expect "$why: output" "$(printf "$out" | od -An -c)" "$(od -An -c "$work/out")"
  expect "$why: errors" "$(printf "$err" | od -An -c)" "$(od -An -c "$work/err")"
done

# --help and --version: every line end is CRLF.
run "$exe" --help >"$work/help"
expect "--help: status" 0 $?
expect "--help: the usage line" "Usage: pavik-convert --to-euro|--to-lire [OPTION]... [AMOUNT]..." \
  "$(head -1 "$work/help" | tr -d '\r')"
expect "--help: no line end without its CR" "$(grep -c '' "$work/help")" "$(grep -c $'\r$' "$work/help")"
run "$exe" --version >"$work/version"
expect "--version" "pavik-convert (Pavik)" "$(head -1 "$work/version" | cut -d' ' -f1-2)"

# A reader that goes away ends the run quietly with status 1.
seq 1 200000 | run "$exe" --to-euro 2>"$work/err" | head -c 4 >/dev/null
expect "a closed pipe: status" 1 "${PIPESTATUS[1]}"
expect "a closed pipe: no message" "" "$(cat "$work/err")"

# A console shows the characters of the window: the euro sign arrives on the terminal as the
# euro sign (Wine's console writes UTF-8 to it), not as the console code page's reading of the
# ANSI byte.
printf -v command '%q ' "$wine_run" "$wine_prefix" "$exe" --to-lire --locale it-IT 1000
script -qec "$command" /dev/null >"$work/console" </dev/null
expect "a console shows the euro sign" 1 "$(grep -c '1\.936\.270 €' "$work/console")"

# Without --locale the settings are the system default locale's, the user's overrides included.
keep_international
set_international "sDecimal=," "sThousand=." "sCurrency=EUR" "iCurrency=3" "iNegCurr=8"
run "$exe" --to-euro 1000 >"$work/out"
expect "the system's decimal mark" "0,52" "$(tr -d '\r' <"$work/out")"
run "$exe" --to-lire -1 >"$work/out"
expect "the system's currency layout" "-1.936 EUR" "$(tr -d '\r' <"$work/out")"
finish
