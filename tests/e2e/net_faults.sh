#!/usr/bin/env bash
# What a game across machines does when things go wrong: a joined machine
# killed in the middle of a round, the host killed in the middle of one,
# garbage sent at the host's port during a round, a host that does not
# answer, and addresses that are no addresses.
#
# Usage: net_faults.sh path/to/quarv
. "$(dirname "$0")/../net/machines.sh" "$1"

# The game's own process (the machine's pid is timeout's, which runs it).
gamepid() {
  local p
  for _ in $(seq 50); do
    p=$(pgrep -P "${PID[$1]}")
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.05
  done
  fail "no game process for $1"
}

# A host and a joined machine in a round that has begun: player 2 (the
# joined machine's) is running right.
startround() {
  start "$1" --host 0 --seed 41 --record game
  start "$2" --join "127.0.0.1:$(port "$1")" --as 2 --record game
  waitfor "$2" "Pick an option (1-9,0): "
  press "$1" 9
  sleep 1.5  # the opening explosions are over
  press "$2" d
  sleep 0.3
}

# ---- 1. The joined machine is killed: the host's round ends as usual,
# and the host says that a machine left.
startround host joined
kill -9 "$(gamepid joined)"
finish joined
playround host host:a
waitfor host "$PROMPT"
grep -q "A machine left." "$WORK/host/out" || fail "the host did not say that a machine left"
recordkeys "$WORK/host/GAME.QRV" | grep -qx 54 || fail "the joined machine's key is not in the host's record"
# The next round is the host's alone, and it is played as usual.
press host $'\r'
playround host host:a
waitfor host "$PROMPT" 2
grep -qF "Joined: 0 machines, 0 watching" "$WORK/host/out" || fail "the host still counts the machine that left"
press host n
finish host
[ "${STATUS[host]}" = 1 ] || fail "the host ended with ${STATUS[host]}"

# ---- 2. The host is killed: the joined machine ends its round, says so
# within 10 seconds, and ends with status 1.
startround host2 joined2
kill -9 "$(gamepid host2)"
killed=$(date +%s%N)
finish joined2
took=$((($(date +%s%N) - killed) / 1000000))
[ "${STATUS[joined2]}" = 1 ] || fail "the joined machine ended with ${STATUS[joined2]}, not 1"
[ "$took" -le 10000 ] || fail "the joined machine took $took ms to see that the host was gone"
grep -q "Lost the connection to the host." "$WORK/joined2/out" || fail "the joined machine did not say that it lost the host"
finish host2

# ---- 3. Garbage at the host's port during a round changes nothing: the
# round ends in step, with the same record on both machines.
startround host3 joined3
python3 - "$(port host3)" <<'EOF' &
import random, socket, sys, time
port = int(sys.argv[1])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
r = random.Random(9)
for i in range(3000):
    n = r.randint(0, 1400)
    data = bytearray(r.getrandbits(8) for _ in range(n))
    if n >= 4 and i % 2:
        # Shaped like the network library's datagrams, to the first peers.
        data[0], data[1] = 0, r.randint(0, 3)
    s.sendto(bytes(data), ("127.0.0.1", port))
    if i % 50 == 0:
        time.sleep(0.02)
EOF
garbage=$!
HELPERS+=("$garbage")
playround host3 host3:a joined3:d
wait "$garbage"
waitfor joined3 "$PROMPT"
sameround GAME.QRV host3 joined3
! grep -q "A machine left." "$WORK/host3/out" || fail "the garbage cost the host its joined machine"
press host3 n
finish host3
finish joined3
[ "${STATUS[joined3]}" = 0 ] || fail "the joined machine ended with ${STATUS[joined3]} after the garbage"

# ---- 4. Nobody answers: the joining machine gives up after 5 seconds.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
time.sleep(30)' >"$WORK/silent.port" &
HELPERS+=($!)
for _ in $(seq 50); do [ -s "$WORK/silent.port" ] && break; sleep 0.05; done
began=$(date +%s%N)
start lonely --join "127.0.0.1:$(cat "$WORK/silent.port")"
finish lonely
took=$((($(date +%s%N) - began) / 1000000))
[ "${STATUS[lonely]}" = 1 ] || fail "joining a host that does not answer ended with ${STATUS[lonely]}"
[ "$took" -ge 4500 ] && [ "$took" -le 8000 ] || fail "joining a silent host gave up after $took ms"
grep -q "no game answered at 127.0.0.1:.* within 5 seconds" "$WORK/lonely/err" || fail "joining a silent host said: $(cat "$WORK/lonely/err")"

# ---- 5. Addresses that are none.
for address in "" ":7257" "host:" "host:0" "host:65536" "host:12x"; do
  status=0
  "$bin" --headless --join "$address" </dev/null >"$WORK/bad.out" 2>"$WORK/bad.err" || status=$?
  [ "$status" -ne 0 ] && [ -s "$WORK/bad.err" ] || fail "--join '$address' ended with $status: $(cat "$WORK/bad.err")"
done
status=0
timeout 20 "$bin" --headless --join no-such-host.invalid </dev/null >"$WORK/bad.out" 2>"$WORK/bad.err" || status=$?
[ "$status" = 1 ] && grep -q "cannot find the host 'no-such-host.invalid'" "$WORK/bad.err" ||
  fail "--join of an unknown host ended with $status: $(cat "$WORK/bad.err")"
instep
echo "ok"
