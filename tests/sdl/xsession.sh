# Shared by the window tests (tests/e2e/window_*.sh): an X server of our own,
# the game in it, keys typed with xdotool and pictures taken of the screen.
#
#   . tests/sdl/xsession.sh QUARV-BINARY
#   startx [WIDTHxHEIGHT]     Xvfb on a free display; DISPLAY set
#   startwm                   a window manager on it
#   startgame [ARGS...]       the game, its window found; GAMEPID, WINDOW set
#   keys KEYSYM...            key presses (xdotool names: 9, Return, alt+Return)
#   press KEYSYM...           the keys of these names, locks and modifiers
#                             untouched (KP_8 with NumLock on, KP_Up with it off)
#   typetext TEXT             characters typed as they are
#   shot FILE.ppm             the whole screen
#   recordas NAME             at the menu: recording on, into NAME.QRV
#   look ARGS...              tests/sdl/screen.py ARGS...
#
# Everything happens in a temporary directory, which goes away at the end
# together with the game and the X server, however the script ends.

set -euo pipefail

QUARV=$(readlink -f "$1")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SCREENPY="$HERE/screen.py"
TESTNAME=$(basename "$0" .sh)

# With a build that has the leak checker, leaks of the libraries below SDL
# are not the game's.
export LSAN_OPTIONS="suppressions=$HERE/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

WORKDIR=$(mktemp -d "${TMPDIR:-/tmp}/quarv-$TESTNAME.XXXXXX")
cd "$WORKDIR"

XPID=""
GAMEPID=""
WINDOW=""
HELPERS=()  # more processes of the test's own to end before the X server

finish() {
  local status=$?
  if [ -n "$GAMEPID" ] && kill -0 "$GAMEPID" 2>/dev/null; then
    kill "$GAMEPID" 2>/dev/null || true
    wait "$GAMEPID" 2>/dev/null || true
  fi
  local pid
  for pid in "${HELPERS[@]}"; do
    # Killed outright: a window manager looks at its signals only when an X
    # event wakes it.
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$XPID" ]; then
    kill "$XPID" 2>/dev/null || true
    wait "$XPID" 2>/dev/null || true
  fi
  if [ "$status" -ne 0 ]; then
    echo "--- $TESTNAME failed; the game's stderr:" >&2
    sed 's/^/  | /' "$WORKDIR/game.err" >&2 2>/dev/null || true
  fi
  if [ -n "${KEEP_WORKDIR:-}" ]; then
    echo "--- pictures kept in $WORKDIR" >&2
    return
  fi
  cd /
  rm -rf "$WORKDIR"
}
trap finish EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

note() { echo "$TESTNAME: $*"; }

# Starts Xvfb on the first free display; it writes the number once it
# accepts connections.  More arguments for it can be put in XVFBARGS (an
# array).
XVFBARGS=()
startx() {
  local size=${1:-1024x768}
  local numberfile="$WORKDIR/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "${XVFBARGS[@]}" 3>"$numberfile" \
    >"$WORKDIR/xvfb.log" 2>&1 &
  XPID=$!
  local i
  for i in $(seq 100); do
    if [ -s "$numberfile" ]; then
      export DISPLAY=":$(tr -d '\n' <"$numberfile")"
      unset WAYLAND_DISPLAY SDL_VIDEODRIVER
      return 0
    fi
    kill -0 "$XPID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$WORKDIR/xvfb.log" >&2
  fail "Xvfb did not start"
}

# Starts a small window manager, as every desktop has one: full screen and
# the size of windows are its business.
startwm() {
  command -v evilwm >/dev/null || fail "this test needs a window manager: install the Debian package evilwm"
  evilwm -fn fixed >"$WORKDIR/evilwm.log" 2>&1 &
  HELPERS+=($!)
  # Ready once it says so on the root window; a window opened before that
  # is taken for one on a bare X server, and handled so.
  local i
  for i in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.05
  done
  fail "the window manager did not start"
}

# Starts the game with the arguments given and waits for its window.  A
# command put in GAMEPREFIX (an array) runs the game.
GAMEPREFIX=()
startgame() {
  "${GAMEPREFIX[@]}" "$QUARV" "$@" >"$WORKDIR/game.out" 2>"$WORKDIR/game.err" &
  GAMEPID=$!
  WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --pid "$GAMEPID" --name '^quarv' | head -n 1) ||
    fail "no window appeared within 10 s"
  xdotool windowfocus --sync "$WINDOW"
}

keys() { xdotool key --delay 40 "$@"; }
# The physical keys of these key names, NumLock left as it is.
press() { look press "$@"; }
typetext() { xdotool type --delay 40 "$1"; }

shot() { import -window root -depth 8 "$1"; }

look() { python3 "$SCREENPY" "$@"; }

# Runs COMMAND... on a fresh screenshot until it succeeds, for at most
# SECONDS; the last picture stays in FILE.
waitscreen() {
  local seconds=$1 file=$2
  shift 2
  local end=$((SECONDS + seconds))
  for (( ; ; )); do
    shot "$file"
    if "$@" >"$WORKDIR/look.out" 2>&1; then
      return 0
    fi
    if [ $SECONDS -ge $end ]; then
      cat "$WORKDIR/look.out" >&2
      return 1
    fi
    sleep 0.1
  done
}

# At the menu, switches recording on under NAME (capitals) and waits for
# the menu to say so.  The round makes the record's file right after its
# opening explosions, once the keys typed during them are thrown away: the
# file's coming tells the test that the round now takes keys.
recordas() {
  keys 5 y
  waitscreen 5 ask.ppm look hastext ask.ppm --window "$WINDOW" \
    "Enter filename to record (8-letter max, no extension):" || fail "no question for the file name"
  typetext "$1"; keys Return
  waitscreen 5 menu.ppm look hastext menu.ppm --window "$WINDOW" \
    "5)Record game (On/Off)              (YES:$1.QRV)" || fail "recording $1 is not on"
}

# Waits up to SECONDS for FILE to exist.
waitfile() {
  local seconds=$1 file=$2 i
  for i in $(seq $((seconds * 20))); do
    [ -e "$file" ] && return 0
    sleep 0.05
  done
  return 1
}

# Waits until the game has ended and gives its exit status in GAMESTATUS.
waitexit() {
  local seconds=$1 i
  for i in $(seq $((seconds * 10))); do
    kill -0 "$GAMEPID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAMEPID" 2>/dev/null && fail "the game did not end within $seconds s"
  GAMESTATUS=0
  wait "$GAMEPID" || GAMESTATUS=$?
  GAMEPID=""
}

# The window's size as WIDTHxHEIGHT.
windowsize() {
  xwininfo -id "$WINDOW" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# Waits up to 5 s until the window is WIDTHxHEIGHT.
waitsize() {
  local i
  for i in $(seq 100); do
    [ "$(windowsize)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
