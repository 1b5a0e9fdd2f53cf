# Machines of one game on this computer, for the network tests: each is a
# quarv --headless in a folder of its own under $WORK, its keyboard a FIFO
# that the test types into as a person types (a key, a look at the screen,
# the next key), its console in NAME/out and its complaints in NAME/err.
#
#   . machines.sh path/to/quarv
#   start host --host 0 --seed 7 --record game
#   start joined --join "127.0.0.1:$(port host)" --as 2 --record game
#   waitfor joined "Pick an option (1-9,0): "
#   press host 9
set -uo pipefail

bin=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
WORK=$(mktemp -d)
LIMIT=${LIMIT:-120}  # no machine runs longer than this, whatever happens
PROMPT='Do you want to play again or change options (Y/n/c)? '
declare -A PID FD STATUS
HELPERS=()

cleanup() {
  local name
  local name pid
  # SIGTERM, which timeout passes on to the game (a SIGKILL would end only
  # timeout and leave the game running).
  for name in "${!PID[@]}"; do kill "${PID[$name]}" 2>/dev/null; done
  for name in "${!PID[@]}"; do wait "${PID[$name]}" 2>/dev/null; done
  for pid in "${HELPERS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ -n "${KEEP:-}" ]; then rm -rf "$KEEP" && cp -r "$WORK" "$KEEP"; fi  # KEEP=dir keeps what the machines left
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local dir
  for dir in "$WORK"/*/; do
    [ -f "$dir/out" ] || continue
    echo "---- $(basename "$dir"): console" >&2
    tail -c 3000 "$dir/out" | cat -A >&2
    echo "---- $(basename "$dir"): stderr" >&2
    cat "$dir/err" >&2
  done
  exit 1
}

# start NAME ARGS...: a machine with these options.
start() {
  local name=$1 fd
  shift
  mkdir -p "$WORK/$name"
  (
    cd "$WORK/$name" || exit 1
    rm -f in
    mkfifo in
    : >out
    exec timeout -s KILL "$LIMIT" "$bin" --headless "$@" <in >out 2>err
  ) &
  PID[$name]=$!
  # Read-write: opening does not wait, and the game sees no end of input
  # until the test closes it.
  for _ in $(seq 50); do [ -p "$WORK/$name/in" ] && break; sleep 0.02; done
  exec {fd}<>"$WORK/$name/in"
  FD[$name]=$fd
}

press() { printf '%s' "$2" >&"${FD[$1]}"; }

shown() { grep -aoF -- "$2" "$WORK/$1/out" | wc -l; }

running() { kill -0 "${PID[$1]}" 2>/dev/null; }

# waitfor NAME TEXT [N [SECONDS]]: until the machine has printed TEXT N times.
waitfor() {
  local name=$1 text=$2 n=${3:-1} seconds=${4:-20}
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    [ "$(shown "$name" "$text")" -ge "$n" ] && return 0
    running "$name" || break
    sleep 0.1
  done
  [ "$(shown "$name" "$text")" -ge "$n" ] || fail "$name did not show \"$text\" (wanted $n)"
}

# The port a host took, from what it said on stderr.
port() {
  local p
  for _ in $(seq 100); do
    p=$(grep -o 'waiting for machines on port [0-9]*' "$WORK/$1/err" 2>/dev/null | grep -o '[0-9]*$')
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.05
  done
  fail "$1 said no port"
}

# finish NAME: waits for the machine to end; its exit status in STATUS[NAME].
finish() {
  local name=$1
  wait "${PID[$name]}" 2>/dev/null
  STATUS[$name]=$?
  unset "PID[$name]"
  exec {FD[$name]}>&-
}

# playround HOST NAME:KEY...: each machine presses its key now and then
# until HOST has shown one more round's report.  Keys typed before a round
# has begun are thrown away, so a person presses again.
playround() {
  local hostname=$1 reports pair
  shift
  reports=$(shown "$hostname" "The current score:")
  sleep 0.6
  for _ in $(seq 60); do
    for pair in "$@"; do press "${pair%%:*}" "${pair#*:}"; done
    for _ in 1 2 3 4 5; do
      [ "$(shown "$hostname" "The current score:")" -gt "$reports" ] && return 0
      sleep 0.1
    done
  done
  fail "the round did not end on $hostname"
}

# The key codes of a record's key events, one per line.
recordkeys() {
  python3 - "$1" <<'EOF'
import sys
n = [int(v) for v in open(sys.argv[1]).read().split()]
players = n[0]
i = 1 + 2 * players + 1 + 4
while i + 1 < len(n):
    code = n[i + 1]
    if code == 300:
        i += 7
    else:
        print(code)
        i += 2
EOF
}

# sameround RECORD NAME...: every named machine's record (the first's too) is the same, byte for
# byte, and replays to the same final picture.
sameround() {
  local record=$1 first=$2 name
  shift
  for name in "$@"; do
    [ -s "$WORK/$name/$record" ] || fail "$name wrote no $record"
    cmp "$WORK/$first/$record" "$WORK/$name/$record" >/dev/null || fail "the records of $first and $name differ"
    # Replayed as any record is, by its name in its folder.
    (cd "$WORK/$name" && "$bin" --render "${record%.QRV}" --output "$WORK/$name.png") ||
      fail "$name's record did not replay"
    cmp "$WORK/$first.png" "$WORK/$name.png" >/dev/null || fail "the replays of $first and $name end differently"
  done
}

# No machine ever saw its round differ from the host's.
instep() {
  local dir
  for dir in "$WORK"/*/; do
    [ -f "$dir/out" ] || continue
    ! grep -q "Out of step" "$dir/out" || fail "$(basename "$dir") went out of step"
  done
}
