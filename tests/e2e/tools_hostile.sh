#!/usr/bin/env bash
# Records a hostile hand could write: many explosions of the largest size in
# one frame, replayed by the tools and stopped after that frame, so that
# every explosion then runs to its end at once.  A thousand spirals stop
# after their one frame (the time limit only catches a hang); and in every
# shape, around centres all over the 16-bit plane, twenty such explosions
# leave the picture that one of them leaves.  (bench/hostile.sh measures
# how long such records take.)
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

# hostile NAME COUNT X Y SHAPE: COUNT explosions of size -32768 at (X, Y) in frame 257.
hostile() {
  {
    printf '2 100 100 200 300 0 0 0 0 0 '
    for ((i = 0; i < $2; i++)); do printf '257 300 %d %d -32768 14 %d ' "$3" "$4" "$5"; done
  } >"$1.qrv"
}

hostile spirals 1000 320 240 5
out=$(timeout 300 "$quarv" --timedemo spirals --max-frames 1) || fail "--timedemo of 1000 spirals exited $?"
[[ "$out" == "1 frames, "* ]] || fail "1000 spirals: $out"

for shape in 0 1 2 3 4 5; do
  for centre in "320 240" "-30000 -30000" "32767 240" "-32768 240" "700 -5000"; do
    read -r x y <<<"$centre"
    hostile many 20 "$x" "$y" "$shape"
    hostile one 1 "$x" "$y" "$shape"
    timeout 300 "$quarv" --render many --max-frames 1 --output many.png || fail "--render of shape $shape at $centre"
    timeout 60 "$quarv" --render one --max-frames 1 --output one.png || fail "--render of one, shape $shape at $centre"
    cmp -s many.png one.png || fail "twenty explosions of shape $shape at $centre leave another picture than one"
  done
done
echo "hostile: ok"
