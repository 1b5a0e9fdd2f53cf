#!/usr/bin/env bash
# With no display to open a window on, the game says so in one line on
# stderr, points to --headless, and ends with status 1, having shown
# nothing anywhere.
. "$(dirname "$0")/../sdl/xsession.sh" "$1"

# Runs the game with the environment given; sets STATUS, OUT and ERR.
run() {
  STATUS=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$QUARV" </dev/null >out.txt 2>err.txt &
  local pid=$! i
  for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "still running after 10 s with $*"
  fi
  wait "$pid" || STATUS=$?
  OUT=$(cat out.txt)
  ERR=$(cat err.txt)
}

expectrefusal() {
  local why=$1
  shift
  run "$@"
  [ "$STATUS" -eq 1 ] || fail "exit status $STATUS with $*, not 1"
  [ -z "$OUT" ] || fail "stdout with $*: $OUT"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "not one line on stderr with $*: $ERR"
  case "$ERR" in
    "quarv: no window could be opened ($why"*"); quarv --headless runs the game in the terminal") ;;
    *) fail "stderr with $*: $ERR" ;;
  esac
  note "$* -> $ERR"
}

# No display at all, and no desktop session either.
expectrefusal "there is no display" -u XDG_RUNTIME_DIR
expectrefusal "there is no display"
# A display that is named but not there.
expectrefusal "cannot connect to the display :4093" DISPLAY=:4093
note ok
