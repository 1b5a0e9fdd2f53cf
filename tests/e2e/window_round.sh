#!/usr/bin/env bash
# A round in the window, played with the keyboard: the white border, player
# 1's light red trail (w s a d), player 2's light blue trail steered with the
# keypad with NumLock on and then off, and back on the text screen the
# result and the score.  'n' at the prompt ends the game with status 1.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1024x768
# Seed 7 starts the players away from the border and from each other.
SEED=7
startgame --scale 1 --seed $SEED
[ "$(windowsize)" = 640x480 ] || fail "window is $(windowsize), not 640x480 at --scale 1"

waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" ||
  fail "no menu"
# A slower round, and random explosions as rare as they go.
keys 2; typetext 50; keys Return
keys 3; typetext 32767; keys Return
keys 4; typetext 32767; keys Return
waitscreen 5 menu.ppm look hastext menu.ppm --window "$WINDOW" \
  "2)Change game delay                 (currently 50)" \
  "3)Change chance of small explosions (currently 32767)" \
  "4)Change chance of large explosions (currently 32767)" || fail "the menu did not take the settings"

# Recorded: the record is made once the opening explosions are over and
# the keys typed during them thrown away, so from then on the round takes
# keys.  The players stand where the seed put them, unseen until they move.
recordas R
eval "$(look seeded $SEED)"
keys 9
waitfile 10 R.QRV || fail "the round did not start"
note "players at $P1AT and $P2AT; player 1 goes $P1H then $P1V, player 2 $P2V then $P2H"
shot arena.ppm
look arena arena.ppm --window "$WINDOW" "border>=0.75" count12==0 count9==0 || fail "no border"

# NumLock on: the keypad's digits.
[ "$(look numlock)" = on ] || keys Num_Lock
[ "$(look numlock)" = on ] || fail "NumLock does not come on"
declare -A ONKEY=([up]=KP_8 [down]=KP_5) OFFKEY=([left]=KP_Left [right]=KP_Right)
keys "$P1H"
press "${ONKEY[$P2V]}"
waitscreen 10 first.ppm look arena first.ppm --window "$WINDOW" hrun12\>=12 vrun9\>=12 ||
  fail "no trail after $P1H and ${ONKEY[$P2V]}"

# NumLock off: the same keys give the cursor keys' symbols, and still steer.
keys Num_Lock
[ "$(look numlock)" = off ] || fail "NumLock does not go off"
press "${OFFKEY[$P2H]}"
keys "$P1V"
waitscreen 10 second.ppm look arena second.ppm --window "$WINDOW" vrun12\>=12 hrun9\>=12 ||
  fail "no turn after ${OFFKEY[$P2H]} and $P1V"
keys Num_Lock

# Both run on into the walls, boosted (q, keypad 7), and the round ends:
# whoever hits last wins it, having steered.
keys q
press KP_7
waitscreen 40 result.ppm look hastext result.ppm --window "$WINDOW" "The current score:" \
  "Player 3 (Light Blue): 0 wins" "Player 4 (Green)     : 0 wins" ||
  fail "no score after the round"
look text result.ppm --window "$WINDOW" >result.txt
if grep -q "^Player [12] won!" result.txt; then
  winner=$(head -n 1 result.txt | cut -c 8)
  grep -q "^Player $winner (.*) *: 1 wins" result.txt || fail "player $winner won without a win counted"
  grep -q "^Player $((3 - winner)) (.*) *: 0 wins" result.txt || fail "a win counted for the loser"
  grep -q "^Player $winner is being penalized by 1 units\." result.txt || fail "no handicap for the winner"
else
  head -n 1 result.txt | grep -Eq "^(Fools, all of you\.\.\.|Nobody won\.| \.\.\. morons \.\.\.|<snicker snicker>  All gone\.|No survivors\.)$" ||
    fail "unexpected result: $(head -n 1 result.txt)"
  grep -q "^Player 1 (Red)       : 0 wins" result.txt || fail "a win counted for nobody"
  grep -q "^Player 2 (Dark Blue) : 0 wins" result.txt || fail "a win counted for nobody"
fi
note "result: $(head -n 1 result.txt)"

waitscreen 10 prompt.ppm look hastext prompt.ppm --window "$WINDOW" \
  "Do you want to play again or change options (Y/n/c)?" || fail "no play-again prompt"
keys n
waitexit 10
[ "$GAMESTATUS" -eq 1 ] || fail "exit status $GAMESTATUS after 'n', not 1"
note ok
