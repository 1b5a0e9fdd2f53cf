#!/usr/bin/env bash
# --seed N starts every round's random numbers from N: the same keys in the
# same frames play the same match, so two recordings of it are the same
# file to the byte.  Here player 1, started by seed 399 close to the left
# border with a handicap of 50, runs into it; explosions take random shapes
# and small random explosions come about one frame in six, all drawn from
# the seeded generator.
#
# The terminal has a real clock: a key typed halfway through a frame of
# 100 ms lands in that frame on a machine that is not too busy.  When two
# runs' keys land in different frames, the match was not the same, and it
# is played again (up to five times) until two runs typed it alike.
#
# Usage: headless_seed.sh path/to/quarv
set -uo pipefail

. "$(dirname "$0")/headless.bash" "$1"

MENU="Pick an option (1-9,0): "

# Switches recording on under the name given and starts playing.
recordandplay() {
  press 5; waitfor "Record game (y/N) ? "; press y
  waitfor "no extension): "; press "$1"$'\n'; waitfor "(YES:${1^^}.QRV)"
  press 9
  waitfor "${MENU}9"
}

# One recorded match of one round; its record is left as run$1.qrv.
match() {
  start --seed 399
  waitfor "$MENU"
  press 2; waitfor "(0-1000): "; press $'100\n'; waitfor "$MENU" 2
  press 3; waitfor "small explosions (1-32767): "; press $'6\n'; waitfor "$MENU" 3
  press 8; waitfor "(0-6): "; press $'6\n'; waitfor "$MENU" 4
  press 7; waitfor "Pick a player (1-2): "; press $'1\n'
  waitfor "Enter new penalty (0-50): "; press $'50\n'; waitfor "$MENU" 5
  recordandplay seeded
  # The opening explosions take about 0.3 s; then frames of 100 ms.
  sleep 0.85
  press a
  waitfor "The current score:"
  waitfor "(Y/n/c)? "
  press n
  finish
  [ "$status" = 1 ] || fail "'n' at the prompt ended with status $status"
  mv SEEDED.QRV "run$1.qrv" || fail "no record written"
}

# The frame in which player 1's 'a' (97) was read.
keyframe() { grep -oE '(^| )[0-9]+ 97 ' "$1" | head -n 1 | awk '{print $1}'; }

header() { cut -d' ' -f1-10 "$1"; }

same=
for i in 1 2 3 4 5; do
  match "$i"
  [ -n "$(keyframe "run$i.qrv")" ] || fail "run $i recorded no 'a': $(cat "run$i.qrv")"
  [ "$(header "run$i.qrv")" = "$(header run1.qrv)" ] ||
    fail "run $i started elsewhere: $(header "run$i.qrv") against $(header run1.qrv)"
  for ((j = 1; j < i; j++)); do
    if [ "$(keyframe "run$i.qrv")" = "$(keyframe "run$j.qrv")" ]; then
      same="$j $i"
      break 2
    fi
  done
done
[ -n "$same" ] || fail "in five runs no two read the key in the same frame"
set -- $same
cmp "run$1.qrv" "run$2.qrv" || fail "the same keys with the same seed recorded different rounds:
$(cat "run$1.qrv")
$(cat "run$2.qrv")"
# Seed 399 sets off a small random explosion in frame 4 (stamped 260).
if [ "$(keyframe "run$1.qrv")" -gt 260 ]; then
  grep -q '^\([^ ]* \)\{10\}260 300 [-0-9]* [-0-9]* [-0-9]* 14 [0-5] ' "run$1.qrv" ||
    fail "no random explosion in frame 4: $(cat "run$1.qrv")"
fi

# Another seed starts the players elsewhere.
start --seed 400
waitfor "$MENU"
recordandplay other
sleep 0.5
press a
waitfor "(Y/n/c)? "
press n
finish
[ "$(cut -d' ' -f2-5 OTHER.QRV)" != "$(cut -d' ' -f2-5 run1.qrv)" ] || fail "seed 400 started where seed 399 did"
echo "ok (runs $1 and $2 alike)"
