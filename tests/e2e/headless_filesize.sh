#!/usr/bin/env bash
# A record that reaches the file-size limit (ulimit -f) while the round runs:
# the game is not killed; the round goes on, the failed write is reported
# after it as a full disk is, and the game goes on to its prompt.
#
# Usage: headless_filesize.sh path/to/quarv
set -uo pipefail

. "$(dirname "$0")/headless.bash" "$1"

PROMPT="Do you want to play again or change options (Y/n/c)? "

# The game under a limit of one block, its console read through a pipe (into
# out), which the limit does not touch.  At most 25 s, whatever happens.
rm -f in out err
mkfifo in
: >out
{
  timeout 25 bash -c 'ulimit -f 1 && exec "$@"' limited "$bin" --headless --seed 1 <in 2>err
  echo $? >status
} | cat >out &
pid=$!
exec 3<>in

# The keys typed in the round make a record of some 8 KB, which reaches
# the file in writes of a few KB.
recordas big
press 9
sleep 0.8
press "$(printf 'x%.0s' $(seq 1000))"
sleep 0.3
press a
waitfor "$PROMPT"
press n
wait "$pid"
pid=
closeinput
status=$(cat status)
[ "$status" = 1 ] || fail "'n' after a round past the file-size limit: status $status, not 1"
grep -qF $'Could not open file BIG.QRV\n\n' out || fail "the failed record was not reported"
report=$(cat out)
report=${report#*Could not open file BIG.QRV}
[[ "$report" == *"The current score:"* ]] || fail "no score after the report"
size=$(stat -c %s BIG.QRV)
[ "$size" -le 1024 ] || fail "the record grew past the limit: $size bytes"

echo "ok"
