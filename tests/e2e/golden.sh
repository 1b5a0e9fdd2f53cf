#!/usr/bin/env bash
# The golden records: every record in tests/data replayed by the tools, its
# frame count (--timedemo) and the SHA-256 of its picture's pixels (--render,
# the RGB bytes row by row, so that the PNG encoder's choices do not count)
# compared with tests/data/golden.txt.  Each replay uses one seed, because a
# shape code of 6 in a record draws a random shape, and a frame limit, for
# the records that only a key would end.
#
#   golden.sh QUARV            check; lists every difference
#   golden.sh QUARV --update   rewrite the numbers in golden.txt, keeping
#                              its comments and descriptions; a new record
#                              gets a line to describe it
set -euo pipefail
quarv=$(realpath "$1")
update=${2:-}
here=$(dirname "$(realpath "$0")")
data=$(realpath "$here/../data")
list=$data/golden.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
OPTIONS=(--seed 1 --max-frames 5000)

# name frames sha256, one line per record, sorted by name.
for record in "$data"/*.qrv; do
  name=$(basename "$record" .qrv)
  frames=$("$quarv" "${OPTIONS[@]}" --timedemo "$data/$name") || { echo "FAIL: --timedemo $name" >&2; exit 1; }
  "$quarv" "${OPTIONS[@]}" --render "$data/$name" --output "$work/$name.png" || { echo "FAIL: --render $name" >&2; exit 1; }
  echo "$name ${frames%% *}"
done >"$work/frames"
python3 - "$here/../sdl" "$work" >"$work/seen" <<'PY'
import hashlib, os, sys
sys.path.insert(0, sys.argv[1])
import screen
for line in open(os.path.join(sys.argv[2], "frames")):
    name, frames = line.split()
    picture = screen.readpicture(os.path.join(sys.argv[2], name + ".png"))
    print(name, frames, hashlib.sha256(picture.rgb).hexdigest())
PY

if [ "$update" = "--update" ]; then
  python3 - "$list" "$work/seen" <<'PY'
import sys
listpath, seenpath = sys.argv[1], sys.argv[2]
seen = {}
for line in open(seenpath):
    name, frames, sha = line.split()
    seen[name] = (frames, sha)
out, done = [], set()
try:
    lines = open(listpath).read().splitlines()
except FileNotFoundError:
    lines = []
for line in lines:
    fields = line.split(None, 3)
    if not line.strip() or line.startswith("#") or len(fields) < 3:
        out.append(line)
        continue
    name = fields[0]
    if name not in seen:
        continue  # the record is gone
    about = fields[3] if len(fields) > 3 else ""
    out.append("%-28s %7s %s %s" % (name, seen[name][0], seen[name][1], about))
    done.add(name)
for name in sorted(seen):
    if name not in done:
        out.append("%-28s %7s %s %s" % (name, seen[name][0], seen[name][1], "(describe me)"))
open(listpath, "w").write("\n".join(line.rstrip() for line in out) + "\n")
PY
  echo "golden: $list rewritten"
  exit 0
fi

# The list's numbers, in the same form.
grep -v '^#' "$list" | awk 'NF >= 3 {print $1, $2, $3}' | sort >"$work/listed"
sort "$work/seen" >"$work/seen.sorted"
if ! diff -u "$work/listed" "$work/seen.sorted" >"$work/diff"; then
  echo "FAIL: the records replay otherwise than tests/data/golden.txt says (- listed, + seen):" >&2
  grep '^[-+][^-+]' "$work/diff" >&2
  echo "If the change is meant, scripts/golden.sh --update rewrites the list." >&2
  exit 1
fi
echo "golden: $(wc -l <"$work/seen") records as listed"
