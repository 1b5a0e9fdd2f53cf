#!/usr/bin/env bash
# Measures the game in its window under Xvfb, from the frame log that
# QUARV_FRAMELOG writes:
#   - the time from starting the program to the menu on the screen,
#   - the frame period at delaytime 7 (median and 99th percentile) and the
#     share of one core that the game takes while a round runs, in a round
#     of 10 s with the standard odds of explosions, and in one with the
#     highest odds the game has (6: a small and a large explosion in about
#     every sixth frame), where nearly every frame changes the picture.
# The players stand still, so that the rounds last; the window is closed at
# the end of each.
#   bench/window_frames.sh build/quarv [SCALE]
. "$(dirname "$0")/../tests/sdl/xsession.sh" "$1"
SCALE=${2:-2}

startx 1920x1080
startwm
TICKS=$(getconf CLK_TCK)

# Frame periods (ms) between the delays of frames after `from` (µs).
periods() {
  python3 - "$1" "$2" <<'EOF'
import statistics, sys
log, start = sys.argv[1], int(sys.argv[2])
d = [int(l.split()[1]) for l in open(log) if l.startswith("d ") and int(l.split()[1]) >= start]
p = [int(l.split()[2]) for l in open(log) if l.startswith("p ") and int(l.split()[1]) >= start]
g = sorted((b - a) / 1000 for a, b in zip(d, d[1:]))
q = lambda v, f: v[min(len(v) - 1, int(len(v) * f))]
print("  frames %d: period median %.3f ms, 99th percentile %.3f ms, longest %.3f ms" %
      (len(g), statistics.median(g), q(g, 0.99), g[-1]))
if p:
    p.sort()
    print("  pictures shown %d: drawing median %d us, 99th percentile %d us" % (len(p), statistics.median(p), q(p, 0.99)))
EOF
}

cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A round with these odds of small and large explosions.
round() {
  local small=$1 big=$2
  local log="$WORKDIR/frames-$small-$big.log"
  export QUARV_FRAMELOG=$log
  local launched
  launched=$(($(date +%s%N) / 1000))
  startgame --scale "$SCALE"
  waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
  local menu
  menu=$(awk '$1 == "k" {print $2; exit}' "$log")
  echo "explosion odds $small and $big, window $(windowsize):"
  echo "  start to menu shown: $(((menu - launched) / 1000)) ms"
  keys 3; typetext "$small"; keys Return
  keys 4; typetext "$big"; keys Return
  look opening --window "$WINDOW" 15 watching >plan.txt &
  local watcher=$!
  waitfile 10 watching || fail "the watcher did not start"
  rm -f watching
  keys 9
  wait "$watcher" || fail "$(cat plan.txt)"
  local from a b
  from=$(($(date +%s%N) / 1000))
  a=$(cputicks "$GAMEPID")
  sleep 10
  b=$(cputicks "$GAMEPID")
  look close "$WINDOW"
  waitexit 5
  periods "$log" "$from"
  echo "  CPU: $(( (b - a) * 1000 / TICKS / 10 / 10 ))% of one core over 10 s"
}

round 500 7000
round 6 6
