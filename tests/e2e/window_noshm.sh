#!/usr/bin/env bash
# On an X server without shared memory (as one on another machine is) the
# window draws through SDL's own picture instead: the menu, a round's arena
# and the changes in it still show.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"
XVFBARGS=(-extension MIT-SHM)

startx 1024x768
xdpyinfo -queryExtensions 2>/dev/null | grep -q MIT-SHM && fail "the X server still has MIT-SHM"
startgame --scale 1 --seed 5
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
keys 2; typetext 50; keys Return
# The players' opening explosions come and go: the picture follows.
look opening --window "$WINDOW" 15 watching >plan.txt &
WATCHER=$!
waitfile 10 watching || fail "the watcher did not start"
keys 9
wait "$WATCHER" || fail "$(cat plan.txt)"
shot arena.ppm
look arena arena.ppm --window "$WINDOW" border\>=0.75 || fail "no arena"
look close "$WINDOW"
waitexit 5
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS"
note ok
