#!/usr/bin/env bash
# quarv --timedemo: replays a record as fast as it can and prints one line,
# "<frames> frames, <seconds> s, <rate> frames/s"; --max-frames bounds it.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

line='^[0-9]+ frames, [0-9]+(\.[0-9]+)? s, [0-9]+(\.[0-9]+)? frames/s$'

# Player 2 reaches the border in frame 100, which ends the replay.  The name
# is found whatever the case of the file's name.
printf '2 100 100 200 300 0 0 0 0 0 257 100 257 52 257 300 320 240 -35 14 5 ' > GAME1.QRV
"$quarv" --timedemo game1 >out.txt 2>err.txt || fail "--timedemo game1 exited $?"
[ "$(wc -l <out.txt)" -eq 1 ] || fail "not one line: $(cat out.txt)"
grep -Eq "$line" out.txt || fail "line not as it should be: $(cat out.txt)"
grep -q '^100 frames, ' out.txt || fail "wrong frame count: $(cat out.txt)"
[ ! -s err.txt ] || fail "stderr: $(cat err.txt)"

# Nobody moves: without a limit only a key would end this, so --max-frames
# does, and by default a million frames.
printf '2 100 100 200 300 0 0 0 0 0 ' > STILL.qrv
timeout 60 "$quarv" --timedemo STILL --max-frames 50 >out.txt || fail "--max-frames 50 exited $?"
grep -Eq "$line" out.txt && grep -q '^50 frames, ' out.txt || fail "$(cat out.txt)"
timeout 120 "$quarv" --timedemo STILL >out.txt || fail "default limit exited $?"
grep -Eq "$line" out.txt && grep -q '^1000000 frames, ' out.txt || fail "$(cat out.txt)"

# A limit past the end changes nothing.
"$quarv" --timedemo game1 --max-frames 5000 >out.txt
grep -q '^100 frames, ' out.txt || fail "$(cat out.txt)"

# Limits that are not whole numbers from 1 up are refused.
for bad in 0 -5 abc 12x ""; do
  if "$quarv" --timedemo game1 --max-frames "$bad" >out.txt 2>err.txt; then fail "--max-frames '$bad' accepted"; fi
  [ ! -s out.txt ] && grep -q -- '--max-frames' err.txt || fail "--max-frames '$bad': $(cat out.txt err.txt)"
done
echo "timedemo: ok"
