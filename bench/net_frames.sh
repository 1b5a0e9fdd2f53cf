#!/usr/bin/env bash
# Measures a game across machines on the loopback interface, headless: the
# host's frame period at the frame delay of 7 ms (median and 99th
# percentile), the input delay the host chose, and the bytes per second
# each machine sent and received, in a round of about 10 s with one joined
# machine, first directly and then through the tests' relay holding every
# datagram 30 ms each way (no loss); with WATCHERS=N, once more directly
# with N machines watching besides.  The figures come from the log that
# QUARV_NETLOG names, one line per machine and round.
#   [WATCHERS=N] bench/net_frames.sh build/quarv [SECONDS]
. "$(dirname "$(realpath "$0")")/../tests/net/machines.sh" "$1"  # sets $here to tests/net
SECONDS_PER_ROUND=${2:-10}

# round NAME [RELAYDELAY|alone [WATCHERS]]: one round, the host's player
# standing for the round's length and then running into the border;
# "alone", with no machine joined, is the host's own pace for comparison.
round() {
  local name=$1 delay=${2:-} watchers=${3:-0} address w heading
  local machines=("$name-host")
  QUARV_NETLOG=$WORK/$name.log start "$name-host" --host 0 --seed 3
  address="127.0.0.1:$(port "$name-host")"
  heading="$name (no machine joined)"
  if [ "$delay" != alone ]; then
    heading=$name
    if [ -n "$delay" ]; then
      python3 "$here/relay.py" --target "$address" --delay "$delay" "$delay" \
        --portfile "$WORK/$name.port" >/dev/null 2>&1 &
      HELPERS+=($!)
      for _ in $(seq 100); do [ -s "$WORK/$name.port" ] && break; sleep 0.05; done
      address="127.0.0.1:$(cat "$WORK/$name.port")"
      heading="$name (the relay holding each datagram $delay ms each way)"
    fi
    QUARV_NETLOG=$WORK/$name.log start "$name-joined" --join "$address"
    machines+=("$name-joined")
    for w in $(seq "$watchers"); do
      start "$name-watcher$w" --watch "$address"
      machines+=("$name-watcher$w")
    done
    for w in "${machines[@]:1}"; do waitfor "$w" "Pick an option (1-9,0): "; done
    sleep 2  # the round-trip probes
  fi
  press "$name-host" 9
  sleep "$SECONDS_PER_ROUND"
  playround "$name-host" "$name-host:a"
  waitfor "$name-host" "$PROMPT"
  press "$name-host" n
  for w in "${machines[@]}"; do finish "$w"; done
  echo "$heading:"
  sed 's/^/  /' "$WORK/$name.log" | grep -v '^  port'
}

round alone alone
round loopback
round delayed 30
if [ "${WATCHERS:-0}" -gt 0 ]; then
  round "watched-by-$WATCHERS" "" "$WATCHERS"
fi
