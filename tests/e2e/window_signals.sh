#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP and SIGQUIT in the middle of a recorded round in
# the window: the record keeps the round so far (header and keys) and
# replays, and the game then ends by that same signal, as its sender
# expects of a program that does not handle it.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"
ulimit -c 0  # SIGQUIT's default action would leave a core file
# A game started in the background of a script ignores SIGINT and SIGQUIT
# from the start, as a shell's background jobs do, and keeps ignoring them;
# started from a terminal it would not.
GAMEPREFIX=(env --default-signal=INT,QUIT)

startx 1024x768
startwm

for signal in TERM INT HUP QUIT; do
  name=S$signal
  startgame --scale 1 --seed 3
  waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
  keys 3; typetext 32767; keys Return
  keys 4; typetext 32767; keys Return
  recordas "$name"
  keys 9
  waitscreen 10 arena.ppm look arena arena.ppm --window "$WINDOW" border\>=0.5 || fail "no arena"
  waitfile 5 "$name.QRV" || fail "the round did not open its record"
  # A key the players do not use, so that the round goes on; it is in the
  # record only if the record is flushed.
  keys W
  sleep 0.5
  kill -s "$signal" "$GAMEPID"
  waitexit 5
  want=$((128 + $(kill -l "$signal")))
  [ "$GAMESTATUS" -eq "$want" ] || fail "SIG$signal: exit status $GAMESTATUS, not $want (ended by the signal)"
  read -r -d "" -a record <"$name.QRV" || true
  [ "${#record[@]}" -ge 12 ] && [ "${record[0]}" = 2 ] || fail "SIG$signal: $name.QRV holds: ${record[*]}"
  [ "${record[11]}" = 87 ] || fail "SIG$signal: the key W is not in the record: ${record[*]}"
  env -u DISPLAY "$QUARV" --headless --timedemo "$name" --max-frames 100 >timedemo.out ||
    fail "SIG$signal: the record does not replay"
  note "SIG$signal: status $GAMESTATUS, record ${record[*]}"
done
note ok
