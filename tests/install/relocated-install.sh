#!/usr/bin/env bash
# The installed game carries everything it needs: `cmake --install` into a temporary prefix, the tree
# copied to a folder outside the checkout, the checkout's content/ moved out of the way, and level 1
# autoplayed from the copy: exit 0, the level line printed, a screenshot that is not blank, and no
# library or path of the build tree in the program.
#   relocated-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
aside="$source/content.moved-aside-by-install-test"
# A run killed half-way (a timeout) left the content aside: put it back first.
if [ -d "$aside" ] && [ ! -e "$source/content" ]; then mv "$aside" "$source/content"; fi
work=$(mktemp -d)
restore() {
  if [ -d "$aside" ]; then mv "$aside" "$source/content"; fi
  rm -rf "$work"
}
trap restore EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cp -a "$work/prefix" "$work/elsewhere"
program="$work/elsewhere/bin/skillet-sprint"
test -f "$work/elsewhere/share/skillet-sprint/content.pack"
test -f "$work/elsewhere/share/doc/skillet-sprint/DejaVu-fonts-LICENSE"
if readelf -d "$program" | grep -Eq 'RPATH|RUNPATH'; then
  echo "install: the installed program keeps a library search path into the build tree" >&2
  exit 1
fi
if ldd "$program" | grep -F "$build"; then
  echo "install: the installed program loads a library from the build tree" >&2
  exit 1
fi

mv "$source/content" "$aside"
cd "$work"
# In sanitized builds the GL driver's own leaks at exit (its modules unloaded, so unnamed) are not ours.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$program" run --data-dir "$work/data" --autoplay --levels 1 --seed 1 --screenshot 30:"$work/shot.png" >"$work/out.txt"
grep -q '^{"level":1,' "$work/out.txt" || { echo "install: no level line in: $(cat "$work/out.txt")" >&2; exit 1; }

# Not blank: the picture holds many colours (the sky, the track, the cook, the text).
python3 - "$work/shot.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, width, height = 8, b"", 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and ctype in (2, 6), "unexpected PNG format"
        channels = 3 if ctype == 2 else 4
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * channels
prev = bytearray(stride)
colours = set()
for y in range(height):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b = prev[i]
        c = prev[i - channels] if i >= channels else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    if y % 16 == 0:
        for x in range(0, width, 16):
            colours.add(bytes(line[x * channels:x * channels + 3]))
    prev = line
if len(colours) < 50:
    sys.exit("install: the screenshot is blank or nearly (%d colours sampled)" % len(colours))
PY
echo "install: level 1 played from a relocated install"
