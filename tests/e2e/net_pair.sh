#!/usr/bin/env bash
# A host and one joined machine on the loopback interface, headless, typed
# into as people type.  The joined machine shows the host's console, plays
# the same round, and its keys (player 1's, sent as player 2's) reach the
# host's record; every record of the round is the same.
#
# Usage: net_pair.sh path/to/quarv
. "$(dirname "$0")/../net/machines.sh" "$1"

start host --host 0 --seed 11 --record game
start joined --join "127.0.0.1:$(port host)" --as 2 --record game
# A watcher whose own keyboard has ended: the host's keys still come to it.
start deaf --watch "127.0.0.1:$(port host)" --record game
exec {FD[deaf]}>&-
waitfor joined "Pick an option (1-9,0): "
waitfor deaf "Pick an option (1-9,0): "
# The menu shows who is there when it is drawn: a key that is no choice
# draws it again.
press host x
waitfor host "Joined: 1 machine, 1 watching"
waitfor joined "Joined: 1 machine, 1 watching"

press host 9
# A machine that comes during the round (nobody has steered yet, so it
# goes on) sees its end and plays the next one.
sleep 1
start late --watch "127.0.0.1:$(port host)" --record game
waitfor late "Pick an option (1-9,0): 9"
playround host host:a joined:d
waitfor late "$PROMPT"
[ ! -e "$WORK/late/GAME.QRV" ] || fail "the machine that came during the round recorded it"
waitfor host "$PROMPT"
waitfor joined "$PROMPT"
sameround GAME.QRV host joined deaf
keys=$(recordkeys "$WORK/host/GAME.QRV" | sort -nu | tr '\n' ' ')
[ "$keys" = "54 97 " ] || fail "the host's record holds the keys $keys, not 'a' and player 2's right (54)"

# The joined machine's console is the host's: the whole report and the prompt.
report() { sed -n '/The current score:/,$p' "$WORK/$1/out"; }
[ "$(report host)" = "$(report joined)" ] || fail "the joined machine showed another report"

# A second round, after Enter, in step again, with the late machine.
press host $'\r'
playround host host:a joined:d
waitfor joined "$PROMPT" 2
waitfor late "$PROMPT" 2
waitfor deaf "$PROMPT" 2
sameround GAME.QRV host joined late deaf

# The host quits: status 1 there, and the joined machine ends with 0.
press host n
finish host
finish joined
finish late
wait "${PID[deaf]}" 2>/dev/null
STATUS[deaf]=$?
[ "${STATUS[deaf]}" = 0 ] || fail "the watcher without a keyboard ended with ${STATUS[deaf]}"
[ "${STATUS[host]}" = 1 ] || fail "the host ended with ${STATUS[host]}, not 1"
[ "${STATUS[joined]}" = 0 ] || fail "the joined machine ended with ${STATUS[joined]}, not 0"
grep -q "The host ended the game." "$WORK/joined/out" || fail "the joined machine did not say that the host ended the game"
instep
echo "ok"
