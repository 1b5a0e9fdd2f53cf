#!/usr/bin/env bash
# A record named on the command line that is not there: the window shows
# "Could not open file NAME.QRV" for two seconds and is gone, so stderr
# says it too; the exit status is 0, as after any playback.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1024x768
startgame --scale 1 nothere
waitscreen 5 missing.ppm look hastext missing.ppm --window "$WINDOW" "Could not open file NOTHERE.QRV" ||
  fail "the window did not show the message"
waitexit 10
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS, not 0"
[ "$(cat game.err)" = "quarv: Could not open file NOTHERE.QRV" ] || fail "stderr: $(cat game.err)"
note ok
