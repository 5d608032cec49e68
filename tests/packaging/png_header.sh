# Reads the facts of a PNG file that decide whether a desktop can use it as an icon of a given
# size, straight from its header, so the tests need no image library.
# png_facts FILE prints "WIDTH HEIGHT BITDEPTH COLOURTYPE PALETTE_ENTRIES" (palette 0 when the
# file has none); fails when FILE is not a PNG.
png_facts() {
  local file=$1 sig
  sig=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
  [ "$sig" = 89504e470d0a1a0a ] || { echo "$file: not a PNG file" >&2; return 1; }
  local -a b
  # IHDR is always the first chunk: width and height are big-endian at bytes 16..23, then the
  # bit depth and the colour type.
  read -r -a b < <(od -An -tu1 -j16 -N10 "$file" | tr -s ' \n' ' ')
  local w=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))
  local h=$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))
  local depth=${b[8]} type=${b[9]}
  local entries=0 offset=33 size len name
  size=$(stat -c %s "$file")
  while [ $((offset + 8)) -le "$size" ]; do
    read -r -a b < <(od -An -tu1 -j"$offset" -N4 "$file" | tr -s ' \n' ' ')
    len=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))
    name=$(dd if="$file" bs=1 skip=$((offset + 4)) count=4 status=none)
    if [ "$name" = PLTE ]; then entries=$((len / 3)); break; fi
    [ "$name" = IDAT ] && break
    offset=$((offset + 12 + len))
  done
  echo "$w $h $depth $type $entries"
}
