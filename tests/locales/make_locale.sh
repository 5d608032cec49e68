#!/bin/sh
# make_locale.sh SOURCE CHARMAP OUTDIR [BYTE-ORDER]: compiles one locale into the folder OUTDIR,
# as LOCPATH expects it, in the byte order --little-endian or --big-endian (default: the
# host's). localedef exits with 1 for mere warnings (the distribution's own sources give
# some, and a test source that leaves categories out gives more), so only a missing result
# counts as a failure.
set -u
source=$1 charmap=$2 out=$3 order=${4:-}
rm -rf "$out"
mkdir -p "$(dirname "$out")"
localedef --no-archive $order -c -i "$source" -f "$charmap" "$out" >"$out.log" 2>&1
if [ ! -f "$out/LC_NUMERIC" ] || [ ! -f "$out/LC_MONETARY" ]; then
  cat "$out.log" >&2
  exit 1
fi
