#!/usr/bin/env bash
# quarv --view: a record in the window with a video player's controls.
# Paused, the picture stands still; every picture it stops on, by pausing,
# by stepping one frame, by jumping forward or back, is exactly the picture
# that --render --frame gives for the frame the title names; End shows the
# final picture, the same as any frame past the end; Escape ends the viewer,
# and so does closing the window, both with status 0.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

# Player 1 right from (20, 100) and down at frame 300; player 2 right from
# (20, 200) and down at frame 290, into the bottom border at frame 430,
# which ends the round; explosions on the way, under way at 20 % and 50 %.
printf '%s' '2 20 100 20 200 0 0 0 0 0 257 100 257 54 280 300 320 240 -30 14 2 ' \
  '300 300 150 350 -25 13 5 326 300 250 150 -30 14 4 400 300 500 150 -35 12 3 ' \
  '456 300 320 300 -35 14 1 546 53 556 115 ' > ROUND.qrv
FRAMES=$("$QUARV" --timedemo round | cut -d' ' -f1)
[ "$FRAMES" -gt 400 ] || fail "the round is only $FRAMES frames long"

startx 1024x768
startwm

# Starts the viewer on ROUND; its window's title begins with quarv.
startviewer() {
  "$QUARV" --view "$@" >"$WORKDIR/game.out" 2>"$WORKDIR/game.err" &
  GAMEPID=$!
  WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --pid "$GAMEPID" --name '^quarv' | head -n 1) ||
    fail "no window appeared within 10 s"
  xdotool windowfocus --sync "$WINDOW"
}
title() { xdotool getwindowname "$WINDOW"; }
# The frame the title names.
shownframe() { title | sed -n 's/.*frame \([0-9]*\)\/.*/\1/p'; }
# Waits until the title names frame N; fails after 10 s.
waitframe() {
  local i
  for i in $(seq 100); do
    [ "$(shownframe)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the title says '$(title)', not frame $1"
}
# Waits until the title matches the extended regular expression; fails after 5 s.
waittitle() {
  local i
  for i in $(seq 50); do
    grep -Eq "$1" <<<"$(title)" && return 0
    sleep 0.1
  done
  fail "the title says '$(title)', not /$1/"
}
windowshot() { import -window "$WINDOW" -depth 8 "$1"; }
# The window shows the picture that --render --frame N gives.
showsframe() {
  local n=$1
  windowshot "shown-$n.png"
  "$QUARV" --render round --output "frame-$n.png" --frame "$n"
  [ "$(compare -metric AE "shown-$n.png" "frame-$n.png" null: 2>&1)" = 0 ] ||
    fail "the window at frame $n is not the picture of --render --frame $n"
}

startviewer round --scale 1
[ "$(windowsize)" = 640x480 ] || fail "window is $(windowsize), not 640x480 at --scale 1"
# At an eighth of the speed the round lasts half a minute: there is time to
# pause it on the way.
keys Down Down Down
waittitle ' – 1/8×$'
keys space
sleep 0.3
paused=$(shownframe)
[ -n "$paused" ] && [ "$paused" -lt "$FRAMES" ] || fail "not paused in the round: '$(title)'"
[ "$(title)" = "quarv – round – frame $paused/$FRAMES – 1/8×" ] || fail "the title says '$(title)'"
windowshot still1.png
sleep 1
windowshot still2.png
[ "$(shownframe)" = "$paused" ] || fail "paused at frame $paused, the title went on to $(shownframe)"
[ "$(compare -metric AE still1.png still2.png null: 2>&1)" = 0 ] || fail "the paused picture changed"
showsframe "$paused"

keys Right
waitframe $((paused + 1))
showsframe $((paused + 1))

keys 5
waitframe $((FRAMES * 5 / 10))
showsframe $((FRAMES * 5 / 10))
keys 2  # back: played again from the start, unseen
waitframe $((FRAMES * 2 / 10))
showsframe $((FRAMES * 2 / 10))
keys Home
waitframe 0
showsframe 0
keys End
waitframe "$FRAMES"
showsframe "$FRAMES"
"$QUARV" --render round --output past.png --frame $((FRAMES + 50))
[ "$(compare -metric AE "shown-$FRAMES.png" past.png null: 2>&1)" = 0 ] || fail "End is not the picture past the end"
keys Up Up Up Up
waittitle ' – 2×$'

keys Escape
waitexit 5
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS after Escape, not 0"
[ ! -s game.err ] || fail "the viewer said: $(cat game.err)"

# Closing the window ends it too; and the record may be named by its file.
startviewer "$WORKDIR/ROUND.QRV" --scale 1
grep -q "^quarv – ROUND – frame [0-9]*/$FRAMES – 1×$" <<<"$(title)" || fail "the title says '$(title)'"
look close "$WINDOW"
waitexit 5
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS after closing the window, not 0"

# A record that is not there: the tools' error, and no window.
set +e
"$QUARV" --view nothere >out.txt 2>err.txt
status=$?
set -e
[ "$status" -eq 1 ] || fail "--view of a missing record exited $status"
grep -q 'Could not open file NOTHERE.QRV' err.txt || fail "--view of a missing record said: $(cat out.txt err.txt)"
note ok
