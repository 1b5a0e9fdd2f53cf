#!/usr/bin/env bash
# Closing the window in the middle of a recorded round ends the game at
# once with status 0 and leaves the record of the round so far, which
# replays; so does the window being destroyed from outside.  Every key typed reaches the record once, a capital W as 87; the
# hot keys typed during the round (F12, Alt+Enter) are not in it: the game
# never saw them.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1024x768
startwm
# Seed 7 starts the players away from the border and from each other.
SEED=7
startgame --scale 1 --seed $SEED
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
keys 2; typetext 50; keys Return
keys 3; typetext 32767; keys Return
keys 4; typetext 32767; keys Return
recordas T

# The record is made once the opening explosions are over and the keys
# typed during them thrown away: from then on the round takes keys.
eval "$(look seeded $SEED)"
note "players at $P1AT and $P2AT; player 1 goes $P1H, player 2 $P2V"
keys 9
waitfile 10 T.QRV || fail "the round did not start"

[ "$(look numlock)" = on ] || keys Num_Lock
declare -A KEYPAD=([up]=KP_8 [down]=KP_5)
keys "$P1H"
press "${KEYPAD[$P2V]}"
keys F12 alt+Return alt+Return W
waitscreen 10 round.ppm look arena round.ppm --window "$WINDOW" hrun12\>=12 vrun9\>=12 || fail "no trails"

look close "$WINDOW"
waitexit 5
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS after closing the window, not 0"
[ -s T.QRV ] || fail "no record T.QRV"

# The header: two players at their start places, shape 0, no handicaps;
# then frame and key pairs, the keys as typed.
read -r -d "" -a record <T.QRV || true  # one line, no line end
[ "${record[0]}" = 2 ] || fail "the record is not of two players: ${record[*]:0:10}"
x1=${record[1]} y1=${record[2]} x2=${record[3]} y2=${record[4]}
[ "${record[*]:5:5}" = "0 0 0 0 0" ] || fail "unexpected shape or handicaps: ${record[*]:0:10}"
[ "$x1,$y1 $x2,$y2" = "$P1AT $P2AT" ] || fail "the record's start places $x1,$y1 $x2,$y2 are not $P1AT $P2AT of seed $SEED"
declare -A CODE=([a]=97 [d]=100 [up]=56 [down]=53)
keycodes=()
for ((i = 10; i + 1 < ${#record[@]}; i += 2)); do
  [ "${record[i + 1]}" = 300 ] && { i=$((i + 5)); continue; }  # an explosion: five numbers more
  keycodes+=("${record[i + 1]}")
done
note "keys recorded: ${keycodes[*]}"
want="${CODE[$P1H]} ${CODE[$P2V]} 87"
[ "${keycodes[*]}" = "$want" ] || fail "recorded keys ${keycodes[*]}, not $want"
[ -e quarv-0001.png ] || fail "F12 saved no picture"

# The record replays to its end without a window.
env -u DISPLAY "$QUARV" --headless --timedemo T >timedemo.out || fail "the record does not replay"
grep -Eq "^[0-9]+ frames, " timedemo.out || fail "timedemo said: $(cat timedemo.out)"
env -u DISPLAY "$QUARV" --render T --output replay.png >/dev/null || fail "the record does not render"
# (Both start clear of the border: an opening explosion there would cut a
# gap that the replay does not have.)
look arena replay.png count12\>=12 count9\>=12 || fail "the replay has not both trails"

# The window destroyed from outside (no close request) in a recorded round.
startgame --scale 1
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu the second time"
keys 2; typetext 30; keys Return
recordas U
keys 9
waitscreen 10 arena.ppm look arena arena.ppm --window "$WINDOW" border\>=0.5 || fail "no arena"
waitfile 5 U.QRV || fail "the round did not open its record"
xdotool windowclose "$WINDOW"
waitexit 5
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS after the window was destroyed, not 0"
read -r -d "" -a record <U.QRV || true
[ "${#record[@]}" -ge 10 ] && [ "${record[0]}" = 2 ] || fail "U.QRV holds no whole header: ${record[*]}"
env -u DISPLAY "$QUARV" --headless --timedemo U >timedemo.out || fail "U does not replay"
note ok
