#!/usr/bin/env bash
# The real binary with --headless, its input written as a person types it:
# a key, a look at the screen, the next key.
#
# Usage: headless_match.sh path/to/quarv
set -uo pipefail

. "$(dirname "$0")/headless.bash" "$1"

# Plays one round in which player 1 runs into the left border and player 2
# never steers.  Keys typed before the round has begun are thrown away, so
# the person waits a moment, then presses 'a', and presses it again now and
# then until the report shows; the 2 s pause after the report swallows a
# press that comes late.
loneround() {
  local reports
  reports=$(shown "The current score:")
  sleep 0.8
  for _ in $(seq 30); do
    press a
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      [ "$(shown "The current score:")" -gt "$reports" ] && return 0
      sleep 0.1
    done
  done
  fail "the round did not end"
}

PROMPT='Do you want to play again or change options (Y/n/c)? '
ROWS=$'\n\nThe current score:\nPlayer 1 (Red)       : 0 wins\nPlayer 2 (Dark Blue) : 0 wins\nPlayer 3 (Light Blue): 0 wins\nPlayer 4 (Green)     : 0 wins\n\n\n'

# ---- 1. A round with a lone survivor who never steered, then 'n': status 1.
start
waitfor "Pick an option (1-9,0): "
press 96  # '6' would start player 2 to the right, but it comes before the round and is thrown away
loneround
waitfor "$PROMPT"
press n
finish
[ "$status" = 1 ] || fail "'n' at the prompt ended with status $status, not 1"
text=$(cat out)
report=${text#*Pick an option (1-9,0): 9}
ok=
for message in "Moving is usually a good idea...  Makes the game interesting..." \
  "Nobody won.  That's right, NOBODY.  The idea isn't mere survival..." \
  "Someone is a wimp..."; do
  [ "$report" = "$message$ROWS${PROMPT}n" ] && ok=1
done
[ -n "$ok" ] || fail "the report after the round is not a lone survivor's with four score rows and the prompt"

# ---- 2. Enter plays again at once; 'c' opens the menu, and quitting it: status 1.
start
waitfor "Pick an option (1-9,0): "
press 2
waitfor "Enter new game delay (0-1000): "
press $'0\n'
waitfor "Pick an option (1-9,0): " 2
press 9
loneround
waitfor "$PROMPT"
press $'\n'
loneround
waitfor "$PROMPT" 2
press c
waitfor "Pick an option (1-9,0): " 3
press 0
finish
[ "$status" = 1 ] || fail "quitting the menu opened with 'c' ended with status $status, not 1"
[ "$(shown "The current score:")" = 2 ] || fail "Enter did not play exactly one more round"
grep -qF "${PROMPT}c" out || fail "'c' was not echoed at the prompt"

# ---- 3. End of input at the prompt ends the program cleanly: status 0.
start
waitfor "Pick an option (1-9,0): "
press 9
loneround
waitfor "$PROMPT"
exec 3>&-
finish
[ "$status" = 0 ] || fail "end of input at the prompt ended with status $status, not 0"
[ ! -s err ] || fail "the game wrote to stderr"

# ---- 4. Keys without a character come as 0 and a scan code, each a menu
# choice of its own: F5 (0, 63 '?') and Ctrl+Right (0, 116 't') only redraw
# the menu, twice each, and none of their bytes picks an entry ('1' of F5's
# ESC [ 1 5 ~ would ask for the players).  A lone Escape is a key at once,
# with no key after it.  Alt+B, ESC b, is 0 and 48, the code of '0': quit.
MENU="Pick an option (1-9,0): "
start
waitfor "$MENU"
press $'\e[15~'
waitfor "$MENU" 3
press $'\e'
waitfor "$MENU" 4
press $'\e[1;5C\eOH\e[6~'
waitfor "$MENU" 10
press $'\eb'
finish
[ "$status" = 0 ] || fail "Alt+B at the menu ended with status $status, not 0"
[ "$(shown "$MENU")" = 11 ] || fail "the menu was shown $(shown "$MENU") times, not 11"
[ "$(shown "How many players")" = 0 ] || fail "a byte of a key sequence was taken as a choice"
grep -qF "${MENU}?" out || fail "F5's scan code was not echoed as '?'"

# ---- 5. On a terminal the game's last words get a line end, so the shell's
# prompt starts a line of its own; into a file (above) nothing is added.
[ "$(tail -c 1 out)" = "0" ] || fail "quitting the menu into a file did not end on its '0'"
(sleep 0.5; printf 0) | timeout 20 script -qec "$bin --headless" /dev/null >tty.out 2>err
status=$?
[ "$status" = 0 ] || fail "quitting on a terminal ended with status $status"
[ "$(tail -c 3 tty.out | od -An -tx1 | tr -d ' \n')" = 300d0a ] ||
  fail "the terminal's last line did not end: $(tail -c 20 tty.out | od -An -c)"

echo "ok"
