#!/usr/bin/env bash
# End of input where nothing can change any more ends the real binary with
# --headless as end of input at a prompt does, with status 0: a round in
# which no point moves (the record closed and whole), and the playback of a
# record in which nobody moves.  A round in which a point still moves plays
# on to its end.
#
# Usage: headless_endofinput.sh path/to/quarv
set -uo pipefail

. "$(dirname "$0")/headless.bash" "$1"

MENU="Pick an option (1-9,0): "
PROMPT="Do you want to play again or change options (Y/n/c)? "

# ---- 1. A recorded round in which nobody moves, the keyboard closed in it.
start --seed 1
recordas still
press 9
sleep 0.8
closeinput
finish
[ "$status" = 0 ] || fail "end of input in a standing round: status $status, not 0"
[ -f STILL.QRV ] || fail "no record STILL.QRV"
header=$(cat STILL.QRV)
[[ "$header" =~ ^2(\ -?[0-9]+){9}\ $ ]] || fail "the record is not a whole header and nothing else: '$header'"
replay=$(timeout 60 "$bin" --timedemo still --max-frames 50) || fail "the record does not replay"
[[ "$replay" == "50 frames, "* ]] || fail "the record replays as: $replay"

# ---- 2. A round in which player 1 moves plays on to its end after the
# keyboard has closed; the prompt after it meets end of input.
start --seed 1
waitfor "$MENU"
press 9
sleep 0.8
press a
closeinput
finish
[ "$status" = 0 ] || fail "end of input in a moving round: status $status, not 0"
grep -qF "The current score:" out || fail "the round with a moving point did not end by itself"
grep -qF "$PROMPT" out || fail "no prompt after the round"

# ---- 3. Playback of a record in which nobody moves, stdin at its end.
printf '2 100 100 200 300 0 0 0 0 0 257 300 320 240 -35 12 0 ' >NOBODY.QRV
timeout 20 "$bin" --headless nobody </dev/null >out 2>err
status=$?
[ "$status" = 0 ] || fail "playback of a standing record with stdin at its end: status $status, not 0"

echo "ok"
