#!/usr/bin/env bash
# quarv --render: replays a record with no window and writes its last
# picture as a 640 x 480 PNG in the 16 standard colours.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

# Prints a PNG's width and height, and the colour of every pixel named on
# the command line as r,g,b, with the window tests' picture reader.
cat > pixels.py <<PY
import sys
sys.path.insert(0, "$here/../sdl")
import screen

picture = screen.readpicture(sys.argv[1])
print(picture.width, picture.height)
for spot in sys.argv[2:]:
    x, y = map(int, spot.split(","))
    print("%d,%d,%d" % picture.at(x, y))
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
