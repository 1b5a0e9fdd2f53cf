#!/usr/bin/env bash
# The options of games across machines and --record: what goes together,
# and --record in a game of one machine, as menu entry 5 with that name.
#
# Usage: net_options.sh path/to/quarv
. "$(dirname "$0")/../net/machines.sh" "$1"

# --record NAME: the menu shows the record on from the start, as entry 5
# leaves it, and the round is recorded under that name.
start alone --record game1
waitfor alone "5)Record game (On/Off)              (YES:GAME1.QRV)"
press alone 9
playround alone alone:a
waitfor alone "$PROMPT"
press alone n
finish alone
[ "${STATUS[alone]}" = 1 ] || fail "the game ended with ${STATUS[alone]}"
[ -s "$WORK/alone/GAME1.QRV" ] || fail "--record game1 wrote no GAME1.QRV"
(cd "$WORK/alone" && "$bin" --render game1 --output "$WORK/game1.png") || fail "GAME1.QRV does not replay"
# Cut to eight characters as the menu cuts it.
start long --record averylongname
waitfor long "(YES:AVERYLON.QRV)"
press long 0
finish long

# What does not go together is refused before anything starts.
refused() {
  local status=0
  "$bin" --headless "$@" </dev/null >"$WORK/refused.out" 2>"$WORK/refused.err" || status=$?
  [ "$status" -ne 0 ] && [ -s "$WORK/refused.err" ] || fail "'$*' was accepted (status $status)"
  [ ! -s "$WORK/refused.out" ] || fail "'$*' started: $(cat "$WORK/refused.out")"
}
refused --record a.b
refused --record
refused --record x --render y --output y.png
refused --as 2
refused --as 5 --join localhost
refused --as x --join localhost
refused --host --join localhost
refused --join localhost --watch localhost
refused --host somerecord
refused --join localhost --seed 3
refused --watch localhost --timedemo x
refused --host 65536

# --host PORT takes that port; a second host there is refused.
start first --host 0
taken=$(port first)
refused --host "$taken"
grep -q "cannot use UDP port $taken" "$WORK/refused.err" || fail "a taken port was refused with: $(cat "$WORK/refused.err")"
press first 0
finish first
[ "${STATUS[first]}" = 0 ] || fail "quitting a host's first menu ended with ${STATUS[first]}"
echo "ok"
