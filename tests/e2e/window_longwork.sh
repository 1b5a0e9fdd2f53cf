#!/usr/bin/env bash
# The window answers Alt+Enter and its close button at once while the game
# is busy for seconds without a wait:
#   - a replay stopped after its first frame, in which 32767 spirals of the
#     largest size were set off: they run out at full speed (many seconds);
#   - a replay frame that holds millions of events.
# Alt+Enter makes the window full screen within 100 ms of the key; closing
# it ends the game at once (asserted with room for a loaded machine).  The
# record file shows where the game is: its read offset while a frame's
# events are read, and closed once the replay has stopped.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

FULLMS=100  # the window full screen after Alt+Enter
EXITMS=500  # the game ended after the close request

# The descriptor on which the game has FILE open; none once it is closed.
openfd() {
  local fd
  for fd in /proc/"$GAMEPID"/fd/*; do
    [ "$(readlink "$fd")" = "$WORKDIR/$1" ] && { basename "$fd"; return 0; }
  done
  return 1
}
# The read offset of descriptor FD (how far the game has read the file).
offset() { awk '/^pos:/ {print $2}' /proc/"$GAMEPID"/fdinfo/"$1"; }
# Waits up to SECONDS until COMMAND... succeeds.
waituntil() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.01
  done
}
closed() { ! openfd "$1" >/dev/null; }
readpast() { local pos; pos=$(offset "$1") && [ "$pos" -ge "$2" ]; }

# Alt+Enter, then the close button, each timed; fails beyond the bounds.
# WHILE names the work going on, for the messages.
answers() {
  local while=$1 fullms exitms
  fullms=$(look keytosize "$WINDOW" 1280x720 Alt_L Return) || fail "Alt+Enter $while: $fullms"
  note "$while: full screen $fullms ms after Alt+Enter"
  awk -v t="$fullms" -v m="$FULLMS" 'BEGIN {exit !(t <= m)}' ||
    fail "$while: full screen only $fullms ms after Alt+Enter, not within $FULLMS ms"
  "${CHECKSTILL[@]}" || fail "$while: it ended before Alt+Enter was answered"
  exitms=$(look closetoexit "$WINDOW" "$GAMEPID") || fail "close $while: $exitms"
  note "$while: ended $exitms ms after the close request"
  awk -v t="$exitms" -v m="$EXITMS" 'BEGIN {exit !(t <= m)}' ||
    fail "$while: the game ended only $exitms ms after the close request, not within $EXITMS ms"
  waitexit 5
  [ "$GAMESTATUS" -eq 0 ] || fail "$while: exit status $GAMESTATUS after closing the window, not 0"
}

startx 1280x720
startwm

# 32767 spirals of size -32768 in the first frame (a megabyte); the replay
# is stopped by a key once that frame has been read.
{
  printf '2 100 100 200 300 0 0 0 0 0 '
  for ((i = 0; i < 32767; i++)); do printf '257 300 320 240 -32768 14 5 '; done
} >SPIN.QRV
startgame --scale 1 SPIN
fd=$(waituntil 5 openfd SPIN.QRV) || fail "the game did not open SPIN.QRV"
waituntil 10 readpast "$fd" "$(stat -c %s SPIN.QRV)" || fail "the game did not read the first frame"
keys space
waituntil 10 closed SPIN.QRV || fail "the replay did not stop"
CHECKSTILL=(kill -0 "$GAMEPID")
answers "while the spirals run out"

# Sixteen million events (96 MB of record) in frame 400, a second into the
# replay, when the test has long found the window; until then nothing
# happens and the file is read no further than its first block.
{
  printf '2 100 100 200 300 0 0 0 0 0 '
  awk 'BEGIN {for (i = 0; i < 16000000; i++) printf "656 0 "}'
} >HUGE.QRV
size=$(stat -c %s HUGE.QRV)
startgame --scale 1 HUGE
fd=$(waituntil 5 openfd HUGE.QRV) || fail "the game did not open HUGE.QRV"
waituntil 10 readpast "$fd" $((size / 10)) || fail "the game did not read the frame"
CHECKSTILL=(eval '! readpast "$fd" "$size"')
answers "in a frame of sixteen million events"
note ok
