#!/usr/bin/env bash
# Measures the real binary against hostile input:
#   - records of 100, 1000 and 32767 spiral explosions of the largest size
#     (-32768) in frame 257 about the screen's centre, replayed with
#     --timedemo and stopped after that frame, so that all of them then run
#     to their end at once (the 32767 only with --all: it takes a while);
#   - a typed line of 64 MB at a prompt of --headless: the time and the
#     largest resident memory.
#   bench/hostile.sh build/quarv [--all]
set -euo pipefail
quarv=$(realpath "$1")
all=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

spirals() {
  {
    printf '2 100 100 200 300 0 0 0 0 0 '
    for ((i = 0; i < $1; i++)); do printf '257 300 320 240 -32768 14 5 '; done
  } >"spirals$1.qrv"
}

counts=(100 1000)
[ "$all" = --all ] && counts+=(32767)
for n in "${counts[@]}"; do
  spirals "$n"
  printf '%5d spirals of size -32768, stopped after one frame: %s\n' "$n" \
    "$("$quarv" --timedemo "spirals$n" --max-frames 1)"
done

# Entry 2 of the menu, a line of 64 MB, then a delay of 3 and quit.
{
  printf 2
  head -c 67108864 /dev/zero | tr '\0' 5
  printf '\n3\n0'
} >keys
/usr/bin/time -f '%e s, largest resident memory %M KB' -o usage "$quarv" --headless <keys >/dev/null
echo "a typed line of 64 MB: $(cat usage)"
