#!/usr/bin/env bash
# --scale larger than the desktop is cut to the largest multiple that fits,
# and one line on stderr says so.  --integer-scale keeps the picture at a
# whole multiple of 640 x 480, black around it: in a window resized by hand
# and on the full screen, where without it the picture would fill the
# height.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

startx 1920x1080
startwm

startgame --scale 5
waitsize 1280x960 || fail "--scale 5 on 1920x1080: window is $(windowsize), not 1280x960"
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu"
[ "$(wc -l <game.err)" -eq 1 ] || fail "not one line on stderr: $(cat game.err)"
grep -Eq '^quarv: --scale 5 does not fit the desktop \([0-9]+ x [0-9]+\): the window is 2 x 640 x 480$' game.err ||
  fail "stderr: $(cat game.err)"
keys 0
waitexit 10

startgame --scale 1 --integer-scale --seed 7
waitsize 640x480 || fail "window is $(windowsize), not 640x480"
[ ! -s game.err ] || fail "stderr: $(cat game.err)"
waitscreen 10 menu.ppm look hastext menu.ppm --window "$WINDOW" "Pick an option (1-9,0):" || fail "no menu at 640x480"

# Resized by hand to 1000 x 700: the picture stays 640 x 480 in the middle.
xdotool windowsize "$WINDOW" 1000 700
waitsize 1000x700 || fail "window is $(windowsize), not 1000x700"
waitscreen 5 resized.ppm look hastext resized.ppm --integer --window "$WINDOW" "Pick an option (1-9,0):" ||
  fail "the menu is not at 640x480 in the resized window"
look bars resized.ppm --integer --window "$WINDOW" || fail "no black around the picture in the resized window"

# Full screen: 1280 x 960 in the middle of 1920 x 1080, not 1440 x 1080.
keys F11
waitsize 1920x1080 || fail "F11: window is $(windowsize)"
waitscreen 5 full.ppm look hastext full.ppm --integer --window "$WINDOW" "Pick an option (1-9,0):" ||
  fail "the menu is not at 1280x960 on the full screen"
look bars full.ppm --integer --window "$WINDOW" || fail "no black around the picture on the full screen"

# The arena too: its white border exactly where a 1280 x 960 picture has it.
keys 9
waitscreen 10 arena.ppm look arena arena.ppm --integer --window "$WINDOW" border\>=0.9 ||
  fail "the arena's border is not at 1280x960"
python3 - arena.ppm "$SCREENPY" <<'EOF' || fail "the border is not two pixels wide at the picture's edge"
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[2])))
import screen
p = screen.readpicture(sys.argv[1])
white, black = (255, 255, 255), (0, 0, 0)
# Left edge of the picture at x 320, top at y 60: two white columns, then black.
ok = all(p.at(x, 540) == want for x, want in ((319, black), (320, white), (321, white), (322, black)))
ok = ok and all(p.at(960, y) == want for y, want in ((59, black), (60, white), (61, white), (62, black)))
sys.exit(0 if ok else 1)
EOF
note ok
