#!/usr/bin/env bash
# F11, Alt+Enter and Alt+keypad Enter switch between the window and the
# desktop's full screen, and the game never sees those keys; on a wide
# screen the 4:3 picture has black bars beside it.  --fullscreen starts on
# the full screen.  Full screen is the window manager's business, so a small
# one runs here.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1280x720
startwm

startgame --scale 1
waitsize 640x480 || fail "window is $(windowsize), not 640x480"
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
keys 1
waitscreen 5 question.ppm look hastext question.ppm --window "$WINDOW" "How many players (2-4)? " ||
  fail "no question"

keys F11
waitsize 1280x720 || fail "F11: window is $(windowsize), not the full screen"
# The 960 x 720 picture in the middle, 160 black columns on either side.
waitscreen 5 full.ppm look hastext full.ppm --window "$WINDOW" "How many players (2-4)?" ||
  fail "the question is not on the full screen"
look bars full.ppm --window "$WINDOW" || fail "no black bars beside the picture"

keys alt+Return
waitsize 640x480 || fail "Alt+Enter: window is $(windowsize), not back to 640x480"
keys alt+KP_Enter
waitsize 1280x720 || fail "Alt+keypad Enter: window is $(windowsize), not the full screen"
keys F11
waitsize 640x480 || fail "F11: window is $(windowsize), not back to 640x480"

# None of the Enters reached the question: it still waits on its row, and
# the answer typed now is the whole line.
look blink --window "$WINDOW" 13 24 >/dev/null || fail "the cursor left the question"
typetext 3
keys Return
waitscreen 5 menu.ppm look hastext menu.ppm --window "$WINDOW" \
  "1)Change number of players          (currently 3)" || fail "the answer 3 was not taken alone"
keys 0
waitexit 10
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"

startgame --fullscreen
waitsize 1280x720 || fail "--fullscreen: window is $(windowsize)"
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" ||
  fail "no menu on the full screen"
note ok
