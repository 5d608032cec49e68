#!/usr/bin/env bash
# The Windows settings source against the user's overrides of the system default locale, set
# in the Wine prefix's registry as a user sets them in the control panel: each case sets all
# five values and reads them back through a fresh process (settings_probe.exe), the marks and
# the symbol as hexadecimal bytes. The prefix's own values are put back at the end.
# Usage: settings_registry_test.sh WINE_RUN PREFIX PROBE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_test_lib.sh"
wine_test_init "$1" "$2"
probe=$3
keep_international

# why | sDecimal | sThousand | sCurrency | iCurrency | iNegCurr | what the probe prints
# (values in code page 1252: \x80 is the euro sign, \xb7 the middle dot)
cases=(
  "Italian marks and layout by hand|,|.|\x80|3|8|DecimalMark=2c GroupMark=2e CurrencySymbol=80 CurrencyPattern=3 NegCurrencyPattern=8"
  "a two-character decimal mark gives the default|,,|'|EUR|1|5|DecimalMark=2e GroupMark=27 CurrencySymbol=455552 CurrencyPattern=1 NegCurrencyPattern=5"
  "a two-character group mark gives the default|\xb7|..| Fr. |2|9|DecimalMark=b7 GroupMark=2c CurrencySymbol=2046722e20 CurrencyPattern=2 NegCurrencyPattern=9"
  "empty marks are code 0, an empty symbol is empty, empty patterns are 0||||||DecimalMark=00 GroupMark=00 CurrencySymbol= CurrencyPattern=0 NegCurrencyPattern=0"
  "patterns that are not whole numbers are 0|.|,|\$|x|3x|DecimalMark=2e GroupMark=2c CurrencySymbol=24 CurrencyPattern=0 NegCurrencyPattern=0"
  "blanks and signs before the digits; the low 8 bits|.|,|\$|  +2|-1|DecimalMark=2e GroupMark=2c CurrencySymbol=24 CurrencyPattern=2 NegCurrencyPattern=255"
  "numbers beyond the patterns the system gives are kept|.|,|\$|300|15|DecimalMark=2e GroupMark=2c CurrencySymbol=24 CurrencyPattern=44 NegCurrencyPattern=15"
)
for row in "${cases[@]}"; do
  IFS='|' read -r why decimal thousand currency icurrency inegcurr expected <<<"$row"
  set_international "sDecimal=$(printf "$decimal")" "sThousand=$thousand" \
    "sCurrency=$(printf "$currency")" "iCurrency=$icurrency" "iNegCurr=$inegcurr"
  expect "$why" "$expected" "$(run "$probe" | tr -d '\r')"
done

# The overrides belong to the system default locale, en-US here: the same locale asked for by
# name keeps its own settings.
set_international "sDecimal=;" "sThousand=_" "sCurrency=L." "iCurrency=1" "iNegCurr=2"
expect "a locale named on the command line ignores the overrides" \
  "DecimalMark=2e GroupMark=2c CurrencySymbol=24 CurrencyPattern=0 NegCurrencyPattern=0" \
  "$(run "$probe" en-US | tr -d '\r')"
expect "the system default locale takes them" \
  "DecimalMark=3b GroupMark=5f CurrencySymbol=4c2e CurrencyPattern=1 NegCurrencyPattern=2" \
  "$(run "$probe" | tr -d '\r')"
finish
