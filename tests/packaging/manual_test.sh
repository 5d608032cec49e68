#!/usr/bin/env bash
# pavik-convert's manual page, its bash completion and its --version say what the program
# does: the options of --help are exactly the manual's and the completion's, each with the
# same value placeholder; the manual pages render without a warning; --version states
# LICENSE's copyright line and licence.
#
#   manual_test.sh PAVIK_CONVERT MAN_FOLDER COMPLETION_SCRIPT LICENSE
set -uo pipefail
program=${1:?pavik-convert}
man_dir=${2:?folder of the built manual pages}
completion=${3:?bash completion script}
license=${4:?LICENSE}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# "--name=VALUE" or "--name", one a line, sorted.
help_options=$("$program" --help | sed -n 's/^  \(--[a-z-]*\(=[A-Z]*\)\{0,1\}\).*/\1/p' | sort)
[ "$(wc -l <<<"$help_options")" -gt 5 ] || fail "too few options read from --help: $help_options"
# The manual's options are the .TP items of its OPTIONS section: ".B \-\-name" or
# ".BI \-\-name= VALUE".
man_options=$(awk '/^\.SH /{section=$2} section=="OPTIONS" && previous==".TP" {print} {previous=$0}' \
                "$man_dir/pavik-convert.1" |
              sed -e 's/^\.BI\{0,1\} //' -e 's/\\-/-/g' -e 's/ //g' | sort)
if [ "$help_options" != "$man_options" ]; then
  fail "the manual's options differ from --help's (- help, + manual):"
  diff <(echo "$help_options") <(echo "$man_options")
fi

# What the completion offers after "--": the options, with "=" where a value follows.
complete_words() {  # complete_words WORD...: COMPREPLY for the last word, one a line
  bash --norc --noprofile -c '. "$1"; shift; COMP_WORDS=(pavik-convert "$@"); COMP_CWORD=$#
    _pavik_convert; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
expected=$(sed 's/=.*/=/' <<<"$help_options" | sort)
completion_options=$(complete_words - | sort)
if [ "$completion_options" != "$expected" ]; then
  fail "the completion's options differ from --help's (- help, + completion):"
  diff <(echo "$expected") <(echo "$completion_options")
fi
# A locale's name completes after --locale=, however bash splits the word; amounts after --
# complete to nothing.
[ "$(complete_words --to-lire --to-e)" = --to-euro ] || fail "--to-e after --to-lire does not complete to --to-euro"
[ "$(complete_words --locale = | grep -cx 'C')" = 1 ] || fail "--locale= does not offer the C locale"
[ "$(complete_words --locale = PO | sort -u)" = POSIX ] || fail "--locale=PO does not complete to POSIX"
[ -z "$(complete_words --to-euro -- --t)" ] || fail "after -- an amount is completed as an option"

# The pages render without a warning from groff (as lintian reads them).
for page in "$man_dir"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
  grep -q "^NAME" <<<"$rendered" || fail "$(basename "$page") renders no NAME section"
done

# --version: the copyright line of LICENSE and its licence.
version=$("$program" --version)
copyright=$(grep -m1 '^Copyright ' "$license")
grep -qxF "$copyright" <<<"$version" || fail "--version does not state \"$copyright\": $version"
[ "$(head -1 "$license")" = "MIT License" ] || fail "LICENSE is not the MIT licence"
grep -q '^License MIT\b' <<<"$version" || fail "--version does not name the MIT licence: $version"
exit $failed
