#!/usr/bin/env bash
# A host, two joined machines and a watcher: a round of three players, each
# at a machine of their own steering with player 1's keys, and a fourth
# machine that only watches (its keys go nowhere).  Every machine records
# the round, and every record is the same.
#
# Usage: net_four.sh path/to/quarv
. "$(dirname "$0")/../net/machines.sh" "$1"

start host --host 0 --seed 23 --record round
address="127.0.0.1:$(port host)"
start second --join "$address" --as 2 --record round
start third --join "$address" --as 3 --record round
start watcher --watch "$address" --record round
for name in second third watcher; do waitfor "$name" "Pick an option (1-9,0): "; done
press host x
waitfor host "Joined: 2 machines, 1 watching"

press host 1
waitfor host "How many players (2-4)? "
press host $'3\n'
waitfor host "(currently 3)"
waitfor watcher "(currently 3)"
press host 9
# Player 1 left, player 2 right, player 3 up; the watcher's keys, had they
# reached its players, would have steered its own round off the others'.
playround host host:a second:d third:w watcher:s
for name in second third watcher; do waitfor "$name" "$PROMPT"; done
sameround ROUND.QRV host second third watcher
keys=$(recordkeys "$WORK/host/ROUND.QRV" | sort -nu | tr '\n' ' ')
[ "$keys" = "54 97 112 " ] || fail "the host's record holds the keys $keys, not a, 6 and p"

# Four machines play at most: a fourth joins for the next round, and a
# fifth that would play is told that it can watch instead.
start fourth --join "$address"
waitfor fourth "$PROMPT"
start fifth --join "$address"
finish fifth
[ "${STATUS[fifth]}" = 1 ] || fail "a fifth machine joined with status ${STATUS[fifth]}"
grep -q "quarv --watch" "$WORK/fifth/err" || fail "the fifth machine was not told to watch: $(cat "$WORK/fifth/err")"

press host n
for name in host second third watcher fourth; do finish "$name"; done
for name in second third watcher fourth; do
  [ "${STATUS[$name]}" = 0 ] || fail "$name ended with ${STATUS[$name]}, not 0"
done
instep
echo "ok"
