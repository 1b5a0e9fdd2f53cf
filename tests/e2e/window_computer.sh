#!/usr/bin/env bash
# Computer players in the window: both players are the computer's, a person
# only answers the menu and the prompt.  The round is played to its end by
# their keys alone, the result is the game's own, and nothing they do
# answers the prompt: 'n' there ends the game with status 1.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1024x768
startgame --scale 1 --computer 1:hard,2:easy --seed 8
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
# Random explosions as rare as they go, so that the round is theirs alone.
keys 3; typetext 32767; keys Return
keys 4; typetext 32767; keys Return
waitscreen 5 menu.ppm look hastext menu.ppm --window "$WINDOW" \
  "4)Change chance of large explosions (currently 32767)" || fail "the menu did not take the settings"
keys 9
waitscreen 10 arena.ppm look arena arena.ppm --window "$WINDOW" hrun12\>=12 ||
  waitscreen 10 arena.ppm look arena arena.ppm --window "$WINDOW" vrun12\>=12 ||
  fail "player 1 does not move by itself"
waitscreen 120 result.ppm look hastext result.ppm --window "$WINDOW" "The current score:" ||
  fail "the round did not end"
look text result.ppm --window "$WINDOW" >result.txt
note "result: $(head -n 1 result.txt)"
waitscreen 10 prompt.ppm look hastext prompt.ppm --window "$WINDOW" \
  "Do you want to play again or change options (Y/n/c)?" || fail "no play-again prompt"
# Still waiting for the person: a key would have started the next round.
sleep 1
waitscreen 2 again.ppm look hastext again.ppm --window "$WINDOW" \
  "Do you want to play again or change options (Y/n/c)?" || fail "something answered the prompt"
keys n
waitexit 10
[ "$GAMESTATUS" -eq 1 ] || fail "exit status $GAMESTATUS after 'n', not 1"
note ok
