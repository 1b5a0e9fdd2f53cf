#!/usr/bin/env bash
# quarv --render: replays a record with no window and writes its last
# picture as a 640 x 480 PNG in the 16 standard colours.
set -euo pipefail
quarv=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Reads a PNG with nothing but the standard library and prints its width,
# height, and the colour of every pixel named on the command line as r,g,b.
cat > pixels.py <<'PY'
import struct, sys, zlib

def read(name):
    data = open(name, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    width, height, depth, colortype = struct.unpack('>IIBB', chunks[b'IHDR'][0][:10])
    raw = zlib.decompress(b''.join(chunks[b'IDAT']))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colortype]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    def pixel(x, y):
        if colortype == 3:
            index = (rows[y][x * depth // 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1)
            palette = chunks[b'PLTE'][0]
            return tuple(palette[3 * index:3 * index + 3])
        assert colortype == 2 and depth == 8, 'unexpected PNG colour type'
        return tuple(rows[y][3 * x:3 * x + 3])
    return width, height, pixel

width, height, pixel = read(sys.argv[1])
print(width, height)
for spot in sys.argv[2:]:
    x, y = map(int, spot.split(','))
    print('%d,%d,%d' % pixel(x, y))
PY

expect() {  # expect PNG "x,y=r,g,b"...
  local png=$1 spots=() want="640 480" got
  shift
  for s in "$@"; do
    spots+=("${s%%=*}")
    want+=$'\n'"${s#*=}"
  done
  got=$(python3 pixels.py "$png" "${spots[@]}")
  if [ "$got" != "$want" ]; then
    echo "FAIL: $png: wanted" "$want" "got" "$got" >&2
    exit 1
  fi
}

# Player 1 goes right from (100, 100), player 2 left from (200, 300) into
# the border at frame 100, which ends the replay; a yellow circle explosion
# cuts a gap into the top border on the way.
printf '2 100 100 200 300 0 0 0 0 0 257 100 257 52 257 300 320 0 -20 14 2 ' > TWO.qrv
"$quarv" --render two --output two.png >out.txt 2>err.txt
[ ! -s out.txt ] && [ ! -s err.txt ] || { echo "FAIL: --render said something" >&2; cat out.txt err.txt >&2; exit 1; }
identify -format '%w %h\n' two.png | grep -qx '640 480' || { echo "FAIL: identify disagrees" >&2; exit 1; }
expect two.png \
  "0,0=255,255,255" "639,479=255,255,255" "320,240=0,0,0" \
  "101,100=255,85,85" "300,100=255,85,85" "301,100=0,0,0" \
  "199,300=85,85,255" "1,300=85,85,255" "0,300=85,85,255" "201,300=0,0,0" \
  "300,0=0,0,0" "340,0=0,0,0" "365,0=255,255,255"

# The four players' colours, as four trails going right for ten frames.
printf '4 100 50 100 150 100 250 100 350 0 0 0 0 0 257 100 257 54 257 39 257 106 ' > FOUR.qrv
"$quarv" --render four --output four.png --max-frames 10
expect four.png \
  "120,50=255,85,85" "121,50=0,0,0" \
  "120,150=85,85,255" "120,250=85,255,255" "120,350=85,255,85" "121,350=0,0,0"

# A frame limit stops the replay where it is.
"$quarv" --render two --output short.png --max-frames 10
expect short.png "120,100=255,85,85" "121,100=0,0,0" "180,300=85,85,255" "179,300=0,0,0"
echo "render: ok"
