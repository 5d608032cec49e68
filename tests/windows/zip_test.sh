#!/usr/bin/env bash
# The 32-bit archive: exactly the programs and the licence, flat, the programs as shipped (the
# stripped copies that windows_pe_image_test checks).
# Usage: zip_test.sh ZIP SHIPPED_FOLDER FILE...
set -uo pipefail
archive=$1 shipped=$2
shift 2
expected=$(printf '%s\n' "$@" | sort)
got=$(unzip -Z1 "$archive" | sort)
if [ "$expected" != "$got" ]; then
  printf 'FAILED: the archive holds\n%s\ninstead of\n%s\n' "$got" "$expected"
  exit 1
fi
unzip -tq "$archive" || exit 1
for file in "$@"; do
  case $file in
    *.exe)
      if ! unzip -p "$archive" "$file" | cmp -s - "$shipped/$file"; then
        echo "FAILED: $file in the archive is not the one shipped, $shipped/$file"
        exit 1
      fi
      ;;
  esac
done
echo "ok: $(basename "$archive") holds $(echo $expected), the programs as shipped, and is sound"
