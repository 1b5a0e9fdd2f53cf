#!/usr/bin/env bash
# What the command line does with a record that cannot be opened, with
# options that do not fit, and what --help lists.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"
source=$here/../../src/main.cpp
manual=$here/../../dist/quarv.6

# The tools: the message with the name upper-cased and its extension, exit 1,
# and no picture.
run "$quarv" --timedemo nothere
[ "$status" -eq 1 ] || fail "--timedemo of a missing record exited $status"
grep -q 'Could not open file NOTHERE.QRV' err.txt || fail "--timedemo said: $(cat out.txt err.txt)"
[ ! -s out.txt ] || fail "--timedemo printed a result: $(cat out.txt)"

run "$quarv" --render nothere --output nothere.png
[ "$status" -eq 1 ] || fail "--render of a missing record exited $status"
grep -q 'Could not open file NOTHERE.QRV' err.txt || fail "--render said: $(cat out.txt err.txt)"
[ ! -e nothere.png ] || fail "--render wrote a picture of nothing"

# A picture that cannot be written is an error too.
printf '2 100 100 200 300 0 0 0 0 0 257 100 257 52 ' > GOOD.qrv
run "$quarv" --render good --output no-such-dir/good.png
[ "$status" -eq 1 ] || fail "--render into a missing directory exited $status"
[ -s err.txt ] || fail "--render into a missing directory said nothing"

# Plain playback of a missing record reports it, on stderr too, and still
# ends with 0; so does a name too long for the game's buffer.
run timeout 20 "$quarv" --headless nothere </dev/null
[ "$status" -eq 0 ] || fail "quarv --headless nothere exited $status"
grep -q 'Could not open file NOTHERE.QRV' out.txt || fail "quarv --headless nothere said: $(cat out.txt err.txt)"
grep -qx 'quarv: Could not open file NOTHERE.QRV' err.txt || fail "stderr of quarv --headless nothere: $(cat err.txt)"
run timeout 20 "$quarv" --headless "$(printf 'x%.0s' $(seq 100))" </dev/null
[ "$status" -eq 0 ] || fail "a name too long exited $status"
grep -q '^quarv: Record name too long' err.txt || fail "stderr of a name too long: $(cat err.txt)"
# A record that is there says nothing on stderr.
run timeout 20 "$quarv" --headless good </dev/null
[ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "playing good back: status $status, stderr $(cat err.txt)"

# The record is found whatever the case of its name, also through a
# directory part; the directories are taken as written.
mkdir -p Records
printf '2 100 100 200 300 0 0 0 0 0 257 100 257 52 ' > Records/AVERYLON.QRV
run "$quarv" --timedemo "$work/Records/averylon"
[ "$status" -eq 0 ] || fail "--timedemo $work/Records/averylon: $(cat out.txt err.txt)"
run "$quarv" --timedemo records/averylon
[ "$status" -eq 1 ] || fail "records/averylon was found in Records"

# Options that do not go together, or lack their value, are refused.
for args in "--render x" "--output x.png" "--render x --output y.png --timedemo x" "--timedemo" \
            "--max-frames" "--bogus"; do
  # shellcheck disable=SC2086
  run "$quarv" $args
  [ "$status" -ne 0 ] || fail "'$args' was accepted"
  [ -s err.txt ] || fail "'$args' was refused without a word"
done

# The version, and -h as --help.
"$quarv" --version >version.txt || fail "--version exited $?"
grep -qE '^quarv [0-9]+\.[0-9]+' version.txt || fail "--version said: $(cat version.txt)"
"$quarv" -h >h.txt || fail "-h exited $?"
grep -q -- '--help' h.txt || fail "-h did not show the help"
for args in "--seed" "--seed -1" "--seed 4294967296" "--seed 12x"; do
  # shellcheck disable=SC2086
  run "$quarv" $args
  [ "$status" -ne 0 ] || fail "'$args' was accepted"
  [ -s err.txt ] || fail "'$args' was refused without a word"
done

# --help names every option the program reads, the window's own keys, and
# what the terminal shows.
"$quarv" --help >help.txt || fail "--help exited $?"
for words in "Alt+Enter or F11 full screen" "F12 or PrintScreen" "the arena is"; do
  grep -qF "$words" help.txt || fail "--help does not say '$words'"
done
options=$(grep -o 'strcmp(arg, "--[a-z-]*")' "$source" | grep -o -- '--[a-z-]*' | sort -u)
[ -n "$options" ] || fail "no options found in $source"
for option in $options; do
  grep -q -- "^ *$option\b" help.txt || fail "--help does not list $option"
  # The manual page writes each dash as \-.
  grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual page does not list $option"
done
echo "errors: ok"
