#!/usr/bin/env bash
# The same game across a bad network: a relay run by this test stands
# between the host and the others and drops 10 % of the datagrams each way,
# sends 2 % twice and holds each for 20 to 40 ms, so that they overtake each
# other.  The rounds still end, in step, with the same record everywhere,
# and the host chooses an input delay for the longer round trip.
#
# Usage: net_relay.sh path/to/quarv
. "$(dirname "$0")/../net/machines.sh" "$1"

QUARV_NETLOG=$WORK/host.log start host --host 0 --seed 31 --record game
python3 "$here/relay.py" --target "127.0.0.1:$(port host)" --drop 0.1 --duplicate 0.02 --delay 20 40 \
  --seed 5 --portfile "$WORK/relay.port" >/dev/null 2>"$WORK/relay.err" &
HELPERS+=($!)
for _ in $(seq 100); do [ -s "$WORK/relay.port" ] && break; sleep 0.05; done
[ -s "$WORK/relay.port" ] || fail "the relay did not start"
address="127.0.0.1:$(cat "$WORK/relay.port")"

start joined --join "$address" --as 2 --record game
start watcher --watch "$address" --record game
waitfor joined "Pick an option (1-9,0): "
waitfor watcher "Pick an option (1-9,0): "
# Let the round-trip probes see the relay's delays before the round.
sleep 1
press host 9
playround host host:a joined:d
waitfor joined "$PROMPT" 1 40
waitfor watcher "$PROMPT" 1 40
sameround GAME.QRV host joined watcher

press host $'\r'
playround host host:d joined:a
waitfor joined "$PROMPT" 2 40
waitfor watcher "$PROMPT" 2 40
sameround GAME.QRV host joined watcher

delay=$(grep -o 'round 1: delay [0-9]*' "$WORK/host.log" | grep -o '[0-9]*$')
[ -n "$delay" ] && [ "$delay" -ge 6 ] || fail "an input delay of '$delay' frames for a round trip of 40 to 80 ms"

press host n
for name in host joined watcher; do finish "$name"; done
[ "${STATUS[joined]}" = 0 ] || fail "the joined machine ended with ${STATUS[joined]}"
[ "${STATUS[watcher]}" = 0 ] || fail "the watcher ended with ${STATUS[watcher]}"
instep
echo "ok"
