#!/usr/bin/env bash
# quarv --gif NAME --output FILE.gif: the replay as an animated GIF, read
# back with ImageMagick: one picture every 3 frames at the default delay
# of 7 ms, delays adding up to the round's length, and last the picture
# that --render saves; --every and --scale; the tools' errors; the progress
# bar only on a terminal.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

# The last picture of a GIF as it shows, as a PNG.
lastpicture() {
  convert "$1" -coalesce "$work/coalesced-%04d.png"
  mv "$(ls "$work"/coalesced-*.png | tail -n 1)" "$2"
  rm -f "$work"/coalesced-*.png
}
same() {  # same A B: the two pictures have the same pixels
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ] || fail "$1 and $2 differ"
}

# 100 frames: player 2 runs into the left border; two explosions on the way.
printf '2 100 100 200 300 0 0 0 0 0 257 100 257 52 257 300 320 0 -20 14 2 290 300 150 200 -25 13 5 ' > TWO.qrv
frames=$("$quarv" --timedemo two | cut -d' ' -f1)
[ "$frames" = 100 ] || fail "the round is $frames frames long, not 100"
"$quarv" --render two --output final.png

run "$quarv" --gif two --output two.gif
[ "$status" -eq 0 ] || fail "--gif exited $status: $(cat err.txt)"
[ ! -s out.txt ] && [ ! -s err.txt ] || fail "--gif said something: $(cat out.txt err.txt)"
# Frames 0, 3, .., 96, then the final picture (frame 99 would be too near it).
[ "$(identify two.gif | wc -l)" = 34 ] || fail "$(identify two.gif | wc -l) pictures, not 34"
[ "$(identify -format '%w %h\n' two.gif | head -n 1)" = "640 480" ] || fail "not 640 x 480"
delays=$(identify -format '%T\n' two.gif | awk '{ s += $1 } END { print s }')
[ "$delays" = 70 ] || fail "the delays add up to $delays hundredths, not 70 (100 frames of 7 ms)"
[ "$(identify -format '%T\n' two.gif | tail -n 1)" = 0 ] || fail "the last picture has a delay"
[ "$(identify -format '%D\n' two.gif | sort -u)" = None ] || fail "a picture is disposed of"
lastpicture two.gif last.png
same last.png final.png

# --every 10: frames 0, 10, .., 90, then 100.
"$quarv" --gif two --output every.gif --every 10
[ "$(identify every.gif | wc -l)" = 11 ] || fail "--every 10 gave $(identify every.gif | wc -l) pictures, not 11"
[ "$(identify -format '%T\n' every.gif | head -n 10 | sort -u)" = 7 ] || fail "--every 10 is not 7 hundredths a picture"

# --scale 2: each pixel a 2 x 2 square.
"$quarv" --gif two --output big.gif --scale 2
[ "$(identify -format '%W %H\n' big.gif | head -n 1)" = "1280 960" ] || fail "--scale 2 is not 1280 x 960"
lastpicture big.gif biglast.png
convert final.png -scale 200% finalx2.png
same biglast.png finalx2.png

# A name that is not there, an output that cannot be written: the tools'
# usual errors, exit 1, and no file.
run "$quarv" --gif nothere --output nothere.gif
[ "$status" -eq 1 ] || fail "--gif of a missing record exited $status"
grep -q 'Could not open file NOTHERE.QRV' err.txt || fail "--gif of a missing record said: $(cat out.txt err.txt)"
[ ! -e nothere.gif ] || fail "--gif of a missing record wrote a file"
run "$quarv" --gif two --output no-such-dir/two.gif
[ "$status" -eq 1 ] || fail "--gif into a missing directory exited $status"
grep -q 'no-such-dir/two.gif' err.txt || fail "--gif into a missing directory said: $(cat err.txt)"
run "$quarv" --gif two --output /dev/full
[ "$status" -eq 1 ] || fail "--gif onto a full disk exited $status"
grep -q 'No space left' err.txt || fail "--gif onto a full disk said: $(cat err.txt)"
for args in "--gif two" "--gif two --output x.gif --every 0" "--gif two --output x.gif --every x" \
            "--every 3" "--render two --output x.png --every 3" "--gif two --render two --output x.gif"; do
  # shellcheck disable=SC2086
  run "$quarv" $args
  [ "$status" -ne 0 ] || fail "'$args' was accepted"
  [ -s err.txt ] || fail "'$args' was refused without a word"
done
[ ! -e x.gif ] || fail "a refused --gif wrote a file"

# On a terminal a long export shows its progress; the file is the same.
printf '2 100 100 200 300 0 0 0 0 0 ' > STILL.qrv  # nobody moves: only the frame limit ends it
script -qec "'$quarv' --gif still --output tty.gif --max-frames 100000" /dev/null >tty.txt </dev/null
grep -q 'frames' tty.txt && grep -q '%' tty.txt || fail "no progress on a terminal: $(cat -A tty.txt | head -c 300)"
"$quarv" --gif still --output notty.gif --max-frames 100000 2>err.txt
[ ! -s err.txt ] || fail "progress went to a file: $(head -c 200 err.txt)"
cmp -s tty.gif notty.gif || fail "the GIF made on a terminal differs"
echo "gif: ok"
