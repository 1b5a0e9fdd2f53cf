#!/usr/bin/env bash
# quarv --render NAME --output FILE.png --frame N: the picture after the
# N-th replayed frame, the one whose events carry 256 + N, with the
# explosions of that moment still under way; a frame past the end of the
# replay gives its final picture.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

# Prints the colour of every pixel named as x,y, one r,g,b a line.
pixels() {
  python3 - "$here/../sdl" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import screen
picture = screen.readpicture(sys.argv[2])
for spot in sys.argv[3:]:
    print("%d,%d,%d" % picture.at(*map(int, spot.split(","))))
PY
}

# expect PNG "x,y=r,g,b"...
expect() {
  local png=$1 spots=() want="" got
  shift
  for s in "$@"; do
    spots+=("${s%%=*}")
    want+="${s#*=}"$'\n'
  done
  got=$(pixels "$png" "${spots[@]}")
  [ "$got" = "${want%$'\n'}" ] || fail "$png: wanted $(echo $want) got $(echo $got)"
}

RED=255,85,85 BLUE=85,85,255 YELLOW=255,255,85 BLACK=0,0,0 WHITE=255,255,255

# Player 1 right from (100, 100), player 2 left from (200, 300) into the
# border at frame 100, which ends the round; a yellow circle of size -20
# goes off at the top in frame 1 and is gone by frame 40.
printf '2 100 100 200 300 0 0 0 0 0 257 100 257 52 257 300 320 0 -20 14 2 ' > TWO.qrv
[ "$("$quarv" --timedemo two | cut -d' ' -f1)" = 100 ] || fail "the round is not 100 frames long"
"$quarv" --render two --output final.png

# Frame 0: the arena before any move.
"$quarv" --render two --output f0.png --frame 0
expect f0.png "0,0=$WHITE" "101,100=$BLACK" "100,100=$BLACK" "199,300=$BLACK"
# Frame 1 replays the keys stamped 257: one move, two pixels each.
"$quarv" --render two --output f1.png --frame 1
expect f1.png "101,100=$RED" "102,100=$RED" "103,100=$BLACK" "199,300=$BLUE" "198,300=$BLUE" "197,300=$BLACK"
# Frame 10, with the explosion still growing at the top.
"$quarv" --render two --output f10.png --frame 10
expect f10.png "120,100=$RED" "121,100=$BLACK" "180,300=$BLUE" "179,300=$BLACK"
python3 - "$here/../sdl" f10.png final.png <<'PY' || fail "no explosion under way at frame 10, or one left in the final picture"
import sys
sys.path.insert(0, sys.argv[1])
import screen
def yellow(path):
    p = screen.readpicture(path)
    return sum(p.at(x, y) == (255, 255, 85) for y in range(0, 60) for x in range(260, 380))
sys.exit(0 if yellow(sys.argv[2]) > 0 and yellow(sys.argv[3]) == 0 else 1)
PY
# The last frame, and frames past it, are the final picture.
for n in 100 101 4000000000; do
  "$quarv" --render two --output "f$n.png" --frame "$n"
  cmp -s "f$n.png" final.png || fail "frame $n is not the final picture"
done
# --max-frames stops the replay first, as a key would: its explosions run out.
"$quarv" --render two --output limited.png --frame 50 --max-frames 10
expect limited.png "120,100=$RED" "121,100=$BLACK"

# What --frame does not take.
for args in "--render two --output x.png --frame" "--render two --output x.png --frame -1" \
            "--render two --output x.png --frame 1x" "--frame 3" "--timedemo two --frame 3"; do
  set +e
  # shellcheck disable=SC2086
  "$quarv" $args >out.txt 2>err.txt
  status=$?
  set -e
  [ "$status" -ne 0 ] || fail "'$args' was accepted"
  [ -s err.txt ] || fail "'$args' was refused without a word"
done
[ ! -e x.png ] || fail "a refused --frame wrote a picture"
echo "frames: ok"
