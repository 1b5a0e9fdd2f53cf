#!/usr/bin/env bash
# F12 and PrintScreen save the picture at its own size, the text screen as
# 720 x 400 and the arena as 640 x 480, as quarv-NNNN.png in the current
# directory, never over a file that is there, and say where on stderr.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1024x768
echo "not a picture" >quarv-0001.png
startgame --scale 1
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"

keys F12
waitfile 5 quarv-0002.png || fail "F12 saved no quarv-0002.png"
keys Print
waitfile 5 quarv-0003.png || fail "PrintScreen saved no quarv-0003.png"
[ "$(cat quarv-0001.png)" = "not a picture" ] || fail "quarv-0001.png was overwritten"
for n in 2 3; do
  grep -qxF "quarv: picture saved as $WORKDIR/quarv-000$n.png" game.err || fail "stderr does not say where 000$n went"
  [ "$(look size quarv-000$n.png)" = 720x400 ] || fail "the text screen saved as $(look size quarv-000$n.png)"
done
cmp -s quarv-0002.png quarv-0003.png || fail "the same text screen saved twice differs"
look text quarv-0002.png >saved.txt
grep -qxF "1)Change number of players          (currently 2)" saved.txt || fail "the saved picture is not the menu"
grep -qxF "Pick an option (1-9,0):" saved.txt || fail "the saved picture is not the menu"

# A round with random explosions as rare as they go; its arena saved once
# the opening explosions are over, which the record's file tells: it is
# made right after them.
keys 3; typetext 32767; keys Return
keys 4; typetext 32767; keys Return
recordas R
keys 9
waitfile 10 R.QRV || fail "the round did not start"
keys F12
waitfile 5 quarv-0004.png || fail "F12 in the arena saved no quarv-0004.png"
[ "$(look size quarv-0004.png)" = 640x480 ] || fail "the arena saved as $(look size quarv-0004.png)"
look arena quarv-0004.png "border>=0.75" count12==0 count9==0 || fail "the saved arena is not the arena"
[ "$(ls quarv-*.png | wc -l)" -eq 4 ] || fail "more pictures than keys: $(ls quarv-*.png)"
note ok
