#!/usr/bin/env bash
# Computer players through the real binary: the options that name them are
# checked, a tournament prints its table and repeats with its seed, and a
# headless match of computer players repeats with its seed and replays.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

# Lists and options that are refused: exit 2 and a word on stderr.
while IFS= read -r args; do
  # shellcheck disable=SC2086
  run "$quarv" $args
  [ "$status" -eq 2 ] || fail "'$args' exited $status, not 2"
  [ -s err.txt ] || fail "'$args' was refused without a word"
  [ ! -s out.txt ] || fail "'$args' printed: $(cat out.txt)"
done <<'EOF'
--computer
--computer 0
--computer 5
--computer 2,2
--computer 2:expert
--computer 2:
--computer 1,,2
--computer ,
--computer x
--computer 12
--tournament 0
--tournament x
--tournament 5 --computer 1
--tournament 5 --computer 1,3
--tournament 5 --players 3 --computer 1,2
--tournament 5 --players 5
--tournament 5 --shape 7
--tournament 5 --odds 500
--tournament 5 --odds 0,7000
--tournament 5 --odds 500,x
--tournament 5 --render x --output x.png
--players 3
--shape 2
--odds 6,6
EOF
run "$quarv" --tournament 5 --computer 1
grep -q 'player 2 must be a computer player' err.txt || fail "a tournament with a person said: $(cat err.txt)"

# The table, one line per player, the rounds nobody won, and the pace last.
run "$quarv" --tournament 6 --computer 1:easy,2:random,3 --players 3 --odds 60,900 --shape 6 --seed 17
[ "$status" -eq 0 ] || fail "the tournament exited $status: $(cat err.txt)"
[ ! -s err.txt ] || fail "the tournament wrote to stderr (not a terminal): $(cat err.txt)"
grep -Eq '^Player 1 \(easy\): [0-9]+ wins$' out.txt || fail "no line for player 1: $(cat out.txt)"
grep -Eq '^Player 2 \(random\): [0-9]+ wins$' out.txt || fail "no line for player 2: $(cat out.txt)"
grep -Eq '^Player 3 \(normal\): [0-9]+ wins$' out.txt || fail "no line for player 3: $(cat out.txt)"
grep -Eq '^Nobody won: [0-9]+$' out.txt || fail "no line for nobody: $(cat out.txt)"
tail -n 1 out.txt | grep -Eq '^6 rounds, [0-9.]+ s, [0-9.]+ rounds/s$' || fail "the last line is $(tail -n 1 out.txt)"
total=$(grep -Eo '[0-9]+ wins$|^Nobody won: [0-9]+$' out.txt | grep -Eo '[0-9]+' | awk '{ n += $1 } END { print n }')
[ "$total" -eq 6 ] || fail "the table adds up to $total rounds, not 6"
grep -v 'rounds/s$' out.txt >first.txt
run "$quarv" --tournament 6 --computer 1:easy,2:random,3 --players 3 --odds 60,900 --shape 6 --seed 17
grep -v 'rounds/s$' out.txt >second.txt
cmp -s first.txt second.txt || fail "the same seed played another tournament: $(diff first.txt second.txt)"

# Without --computer every player is a normal computer player.
run "$quarv" --tournament 2 --seed 3 --odds 6,6
grep -q '^Player 2 (normal): ' out.txt || fail "the default players: $(cat out.txt)"

# A headless match of computer players, recorded, with no game delay: the
# menu's answers come on stdin and its end ends the program at the prompt.
match() {
  printf '5yBOTS\n20\n9' | timeout 120 "$quarv" --headless --computer 1:hard,2 --seed "$1" >match.txt 2>err.txt ||
    fail "the match exited $?: $(cat err.txt)"
  grep -Eq 'Player [12] won!|Nobody won|No survivors|morons|Fools|All gone|wimp|NOBODY|good idea' match.txt ||
    fail "no result after the round: $(cat match.txt)"
}
match 5
mv BOTS.QRV FIRST.QRV
match 5
cmp -s BOTS.QRV FIRST.QRV || fail "the same seed played another match"
[ "$(wc -w <BOTS.QRV)" -gt 20 ] || fail "the record holds no keys: $(cat BOTS.QRV)"
"$quarv" --render bots --output bots.png || fail "the record of computer players does not replay"
[ -s bots.png ] || fail "no picture"
echo "computer players: ok"
