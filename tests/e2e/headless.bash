# Shared by the tests of the game in the terminal (tests/e2e/headless_*.sh):
# the real binary with --headless, its stdin a FIFO held open by the test,
# so the game sees keys as they are written and end of input only when the
# test closes it.  Everything happens in a temporary directory.
#
#   . tests/e2e/headless.bash QUARV-BINARY
#   start [OPTION...]   the game; out and err hold what it prints
#   press TEXT          keys typed
#   shown TEXT          how many times the game has printed TEXT
#   waitfor TEXT [N]    until it has printed TEXT N times
#   finish              the game's end; status holds its exit status
#   closeinput          the keyboard's end
#   recordas NAME       recording switched on under NAME from the menu
set -uo pipefail

bin=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
  exec 3>&- 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*" >&2
  echo "---- what the game printed:" >&2
  cat -A out >&2
  echo "---- stderr:" >&2
  cat err >&2
  exit 1
}

# Starts the game with the FIFO as stdin, and any further options given;
# at most 25 s, whatever happens.
start() {
  rm -f in out err
  mkfifo in
  : >out
  timeout 25 "$bin" --headless "$@" <in >out 2>err &
  pid=$!
  exec 3<>in  # read-write: opening does not wait, and the game sees no end of input until we close it
}

press() { printf '%s' "$1" >&3; }

# How many times the game has printed the text so far.
shown() { grep -oF -- "$1" out | wc -l; }

# Waits until the game has printed the text n times (default once), up to 20 s.
waitfor() {
  local text=$1 n=${2:-1}
  for _ in $(seq 200); do
    [ "$(shown "$text")" -ge "$n" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(shown "$text")" -ge "$n" ] || fail "no \"$text\" (wanted $n)"
}

# Waits for the game to end and sets status to its exit status.
finish() {
  wait "$pid"
  status=$?
  pid=
  exec 3>&-
}


# Ends the keyboard: the game sees end of input.
closeinput() { exec 3>&-; }

# Switches recording on under the name given, from the menu shown.
recordas() {
  waitfor "Pick an option (1-9,0): "
  press 5
  waitfor "Record game (y/N) ? "
  press y
  waitfor "Enter filename to record (8-letter max, no extension): "
  press "$1"$'\n'
  waitfor "(YES:${1^^}.QRV)"
}
