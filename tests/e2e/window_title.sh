#!/usr/bin/env bash
# The window's title says "quarv", and "quarv – NAME" while a record is played
# back: one named on the command line (given with its directory, in small
# letters) and one typed at the options menu, whose playback ends back at the
# menu and the title with it; a name that cannot be opened and a round leave
# it "quarv".  The window's icon is the game's own, from dist/icons.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"
ICONS="$HERE/../../dist/icons"

startx 1024x768
startwm

# Two players who never move: the playback runs until a key stops it.
mkdir records
printf '2 100 100 500 300 0 0 0 0 0 ' >records/stand.qrv

# Waits until the title is TITLE.
waittitle() {
  local i
  for i in $(seq 100); do
    [ "$(look title "$WINDOW")" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

startgame --scale 1 "$WORKDIR/records/stand"
waittitle "quarv – STAND" || fail "command-line playback: the title is '$(look title "$WINDOW")'"
waitscreen 10 arena.ppm look arena arena.ppm --window "$WINDOW" border\>=0.9 || fail "no playback"

# The icon: 64 x 64, the game's 64-pixel grid.
look icon "$WINDOW" >icon.txt
[ "$(head -n 1 icon.txt)" = 64x64 ] || fail "the window's icon is $(head -n 1 icon.txt), not 64x64"
python3 - "$ICONS/make.py" icon.txt <<'EOF' || fail "the window's icon is not the game's"
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import make
want = ["".join("%x" % v for v in row) for row in make.scaled(make.design(32), 64)]
seen = open(sys.argv[2]).read().split("\n")[1:65]
sys.exit(0 if seen == want else 1)
EOF

keys space
waitexit 10
[ "$GAMESTATUS" -eq 0 ] || fail "exit status $GAMESTATUS after the command-line playback, not 0"

cd records
startgame --scale 1
waittitle quarv || fail "at the menu the title is '$(look title "$WINDOW")'"
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"

# A name that is not there: no playback, and the title stays.
keys 6
waitscreen 5 ask.ppm look hastext ask.ppm --window "$WINDOW" "Enter record name to play" || fail "no question"
typetext nothere; keys Return
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Could not open file NOTHERE.QRV" ||
  fail "no word of the missing record"
[ "$(look title "$WINDOW")" = quarv ] || fail "after a missing record the title is '$(look title "$WINDOW")'"

# The record typed after a blank line, with a slip taken back.
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu again"
keys 6
waitscreen 5 ask.ppm look hastext ask.ppm --window "$WINDOW" "Enter record name to play" || fail "no question again"
keys Return  # a blank line first: the menu waits for a name on the next one
typetext standx; keys BackSpace Return
waittitle "quarv – STAND" || fail "menu playback: the title is '$(look title "$WINDOW")'"
keys space
waittitle quarv || fail "after the playback the title is '$(look title "$WINDOW")'"

# A round is no playback.
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu after"
keys 9
waitscreen 10 round.ppm look arena round.ppm --window "$WINDOW" border\>=0.5 || fail "no round"
[ "$(look title "$WINDOW")" = quarv ] || fail "in a round the title is '$(look title "$WINDOW")'"
note ok
