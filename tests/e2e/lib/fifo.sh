# The real binary with --headless, its keyboard a FIFO held open by the
# script (so the game sees keys as they are written, and end of input only
# when the script closes it) and its console a pipe into the file `out`.
# Sourced by a test of tests/e2e with the binary's path as its argument:
#   . lib/fifo.sh path/to/quarv
# which sets `bin`, changes into a directory of the test's own (removed at
# the end) and defines
#   start [PREFIX...]   starts the game (the PREFIX words before it, such as
#                       a shell command that sets a limit and runs the rest)
#   press KEYS          types KEYS
#   waitfor TEXT [N]    waits until the game has printed TEXT N times
#   closeinput          ends the keyboard
#   finish              waits for the game to end; its exit status in $status
#   recordas NAME       switches recording on under NAME from the menu

bin=$(realpath "$1")
work=$(mktemp -d)
trap 'fifo_cleanup; rm -rf "$work"' EXIT
cd "$work" || exit 1

pid=
fifo_cleanup() {
  exec 3>&- 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
}

fail() {
  echo "FAIL: $*" >&2
  echo "---- what the game printed:" >&2
  cat -A out >&2
  echo "---- stderr:" >&2
  cat err >&2
  exit 1
}

start() {
  rm -f in out err status
  mkfifo in
  : >out
  # At most 25 s, whatever happens; the console goes through cat, so no limit
  # set on the game applies to it.
  { timeout 25 "$@" "$bin" --headless --seed 1 <in 2>err; echo $? >status; } | cat >out &
  pid=$!
  exec 3<>in
}

press() { printf '%s' "$1" >&3; }

closeinput() { exec 3>&-; }

shown() { grep -oF -- "$1" out | wc -l; }

waitfor() {
  local text=$1 n=${2:-1}
  for _ in $(seq 200); do
    [ "$(shown "$text")" -ge "$n" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(shown "$text")" -ge "$n" ] || fail "no \"$text\" (wanted $n)"
}

finish() {
  wait "$pid"
  status=$(cat status)
  pid=
  closeinput
}

MENU="Pick an option (1-9,0): "
PROMPT="Do you want to play again or change options (Y/n/c)? "

# Switches recording on under the name given, from the menu.
recordas() {
  waitfor "$MENU"
  press 5
  waitfor "Record game (y/N) ? "
  press y
  waitfor "Enter filename to record (8-letter max, no extension): "
  press "$1"$'\n'
  waitfor "$MENU" 2
}
