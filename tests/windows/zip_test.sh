#!/usr/bin/env bash
# The 32-bit archive: exactly the programs and the licence, flat, each as built.
# Usage: zip_test.sh ZIP FILE...
set -uo pipefail
archive=$1
shift
expected=$(printf '%s\n' "$@" | sort)
got=$(unzip -Z1 "$archive" | sort)
if [ "$expected" != "$got" ]; then
  printf 'FAILED: the archive holds\n%s\ninstead of\n%s\n' "$got" "$expected"
  exit 1
fi
unzip -tq "$archive" || exit 1
echo "ok: $(basename "$archive") holds $(echo $expected) and is sound"
