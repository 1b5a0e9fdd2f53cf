#!/usr/bin/env bash
# Measures the game in its window under Xvfb, from the frame log that
# QUARV_FRAMELOG writes:
#   - the time from starting the program to the menu on the screen,
#   - at delaytime 7, the frame period (median, 99th percentile, longest),
#     the frame's own work (from the end of one wait to the start of the
#     next), how much longer than delay plus work a frame took, the time
#     each picture took to reach the display and where it went, and the
#     share of one core that the game takes, in a round of 10 s with the
#     standard odds of explosions and in one with the highest odds the game
#     has (6: a small and a large explosion in about every sixth frame),
#     where nearly every frame changes the picture.
# The players stand still, so that the rounds last; the window is closed at
# the end of each.  With several programs (say, a build of main and one of
# a branch), each round is run with each of them in turn on the same X
# server, so that their figures can be compared side by side.
#   bench/window_frames.sh [--scale S] [--fullscreen] [--integer-scale] QUARV [QUARV...]
#   (default --scale 2: a 1280 x 960 window on a 1920 x 1080 screen)
# ODDS="6 6" runs only the round with those odds.
WINDOWARGS=()
LOOKARGS=()  # how the pictures are read: at whole multiples with --integer-scale
while :; do
  case "${1:-}" in
    --scale) WINDOWARGS+=(--scale "$2"); shift 2 ;;
    --fullscreen) WINDOWARGS+=("$1"); shift ;;
    --integer-scale) WINDOWARGS+=("$1"); LOOKARGS=(--integer); shift ;;
    *) break ;;
  esac
done
[ ${#WINDOWARGS[@]} -gt 0 ] || WINDOWARGS=(--scale 2)
PROGRAMS=()
for p in "$@"; do PROGRAMS+=("$(readlink -f "$p")"); done
. "$(dirname "$0")/../tests/sdl/xsession.sh" "$1"

startx 1920x1080
startwm
TICKS=$(getconf CLK_TCK)

# The figures of the frames after `from` (µs) in the log.
figures() {
  python3 - "$1" "$2" <<'EOF'
import statistics, sys
log, start = sys.argv[1], int(sys.argv[2])
lines = [l.split() for l in open(log)]
lines = [l for l in lines if len(l) >= 2 and int(l[1]) >= start]
q = lambda v, f: sorted(v)[min(len(v) - 1, int(len(v) * f))]
d = [int(l[1]) for l in lines if l[0] == "d"]
w = [int(l[1]) for l in lines if l[0] == "w"]
period = [(b - a) / 1000 for a, b in zip(d, d[1:])]
print("  frames %d: period median %.3f ms, 99th percentile %.3f ms, longest %.3f ms" %
      (len(period), statistics.median(period), q(period, 0.99), max(period)))
if w:
    # The work of a frame: from the end of its wait to the start of the next one.
    ends = iter(w)
    work, over = [], []
    for a, b in zip(d, d[1:]):
        e = next((x for x in ends if x >= a), None)
        if e is None or e > b:
            break
        work.append((b - e) / 1000)
        over.append((b - a) / 1000 - 7 - (b - e) / 1000)
    print("  frame work median %.3f ms, 99th percentile %.3f ms; period - 7 ms - work: "
          "median %.3f ms, 99th percentile %.3f ms" %
          (statistics.median(work), q(work, 0.99), statistics.median(over), q(over, 0.99)))
p = [[int(x) for x in l[2:]] for l in lines if l[0] == "p"]
if p:
    total = [x[0] for x in p]
    print("  pictures shown %d: median %d us, 99th percentile %d us, longest %d us" %
          (len(p), statistics.median(total), q(total, 0.99), max(total)))
    if len(p[0]) >= 4:
        parts = ("finding changes", "drawing", "to the display")
        print("    99th percentiles: " + ", ".join(
            "%s %d us" % (name, q([x[i + 1] for x in p], 0.99)) for i, name in enumerate(parts)))
EOF
}

cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A round with these odds of small and large explosions.
round() {
  local small=$1 big=$2 n=$3
  local log="$WORKDIR/frames-$small-$big-$n.log"
  export QUARV_FRAMELOG=$log
  local launched
  launched=$(($(date +%s%N) / 1000))
  startgame "${WINDOWARGS[@]}"
  waitscreen 10 menu.ppm look hastext menu.ppm "${LOOKARGS[@]}" --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
  local menu
  menu=$(awk '$1 == "k" {print $2; exit}' "$log")
  echo "$QUARV: explosion odds $small and $big, window $(windowsize):"
  echo "  start to menu shown: $(((menu - launched) / 1000)) ms"
  keys 3; typetext "$small"; keys Return
  keys 4; typetext "$big"; keys Return
  keys 9
  waitscreen 10 arena.ppm look arena arena.ppm "${LOOKARGS[@]}" --window "$WINDOW" border\>=0.5 || fail "no arena"
  sleep 1  # the opening explosions are over
  local from a b
  from=$(($(date +%s%N) / 1000))
  a=$(cputicks "$GAMEPID")
  sleep 10
  b=$(cputicks "$GAMEPID")
  look close "$WINDOW"
  waitexit 5
  figures "$log" "$from"
  echo "  CPU: $(( (b - a) * 1000 / TICKS / 10 / 10 ))% of one core over 10 s"
}

ROUNDS=("500 7000" "6 6")
[ -n "${ODDS:-}" ] && ROUNDS=("$ODDS")
for odds in "${ROUNDS[@]}"; do
  for i in "${!PROGRAMS[@]}"; do
    QUARV=${PROGRAMS[$i]}
    # shellcheck disable=SC2086
    round $odds "$i"
  done
done
