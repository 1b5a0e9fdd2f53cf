#!/usr/bin/env bash
# The options menu in the window as a player sees it: the window at the
# largest whole multiple of 640 x 480 that fits the screen, the menu's text
# in its rows and columns, the blinking cursor after the prompt, Backspace
# while typing a number, the screen scrolling when it is full, and the menu
# back at the top after clearing.  '0' quits with status 0.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1920x1080
startgame
[ "$(windowsize)" = 1280x960 ] || fail "window is $(windowsize) on a 1920x1080 screen, not 1280x960"

cat >menu.expected <<'EOF'
1)Change number of players          (currently 2)
2)Change game delay                 (currently 7)
3)Change chance of small explosions (currently 500)
4)Change chance of large explosions (currently 7000)
5)Record game (On/Off)              (NO      )
6)Play recorded game
7)Change penalty for a player       (currently 1:0  2:0  3:0  4:0)
8)Change type of explosion          (currently 0)
9)Start playing
0)Quit

Pick an option (1-9,0):
EOF
for i in $(seq 13); do echo; done >>menu.expected

waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
look text menu.ppm --window "$WINDOW" | sed 's/_$//; s/ *$//' >menu.seen
diff menu.expected menu.seen || fail "the menu on the screen is not the menu"

# The cursor blinks after the prompt (row 12, column 25), and nowhere else.
eval "$(look blink --window "$WINDOW" 11 24 || true)"
[ "$on" -gt 0 ] || fail "no cursor after the prompt"
[ "$off" -gt 0 ] || fail "the cursor does not blink: on in all of $on pictures"
look blink --window "$WINDOW" 11 25 >/dev/null && fail "a cursor beyond the prompt"

# Backspace takes back a typed digit.
keys 1
typetext 3
waitscreen 5 typed.ppm look hastext typed.ppm --window "$WINDOW" "How many players (2-4)? 3" || fail "3 not echoed"
keys BackSpace
look blink --window "$WINDOW" 13 24 >/dev/null || fail "the cursor did not go back"
shot erased.ppm
look text erased.ppm --window "$WINDOW" >erased.txt
grep -q "^How many players (2-4)? *_\?$" erased.txt || fail "the 3 is still there"
typetext 4
keys Return
waitscreen 5 menu.ppm look hastext menu.ppm --window "$WINDOW" \
  "1)Change number of players          (currently 4)" || fail "4 players not taken"

# Wrong answers fill the screen until it scrolls.
keys 7
for i in $(seq 12); do
  typetext 9
  keys Return
done
waitscreen 5 full.ppm look hastext full.ppm --window "$WINDOW" "Pick a player (1-4): " || fail "no question"
look text full.ppm --window "$WINDOW" >full.txt
head -n 1 full.txt | grep -q "Change number of players" && fail "the screen did not scroll"
[ "$(grep -c '^Pick a player (1-4): 9$' full.txt)" -ge 7 ] || fail "the answers are not on the screen"
tail -n 1 full.txt | grep -q "^Pick a player (1-4):" || fail "the question is not on the last row"
look blink --window "$WINDOW" 24 21 >/dev/null || fail "the cursor is not after the question"

typetext 1; keys Return
typetext 7; keys Return
waitscreen 5 menu.ppm look hastext menu.ppm --window "$WINDOW" \
  "7)Change penalty for a player       (currently 1:7  2:0  3:0  4:0)" || fail "the penalty was not taken"
look text menu.ppm --window "$WINDOW" >menu.txt
head -n 1 menu.txt | grep -q "^1)Change number of players" ||
  fail "the menu is not back at the top"

keys 0
waitexit 10
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS after quitting the first menu, not 0"
note ok
