#!/usr/bin/env bash
# A typed line holds 255 characters, as a PC's line input did: a line of
# 8 MB typed at a prompt of the real binary with --headless keeps and echoes
# its first 255 characters only, and the game goes on with the next line.
#
# Usage: headless_longline.sh path/to/quarv
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

QUESTION="Enter new game delay (0-1000): "
# The menu's entry 2, the huge line (a number far out of range, so the
# question is asked again), a delay of 3, and quit.
{
  printf 2
  head -c 8000000 /dev/zero | tr '\0' 5
  printf '\n3\n0'
} >keys
status=0
timeout 120 "$quarv" --headless <keys >out 2>err || status=$?
[ "$status" = 0 ] || fail "status $status, not 0: $(cat err)"
[ "$(stat -c %s out)" -lt 10000 ] || fail "the console got $(stat -c %s out) bytes"
expected="$QUESTION$(printf '5%.0s' $(seq 255))"$'\n'"${QUESTION}3"$'\n'
grep -qF -- "$expected" out || fail "the long line was not cut to 255 characters: $(head -c 1000 out)"
grep -qF "(currently 3)" out || fail "the next line was not read after the long one"
echo "ok"
