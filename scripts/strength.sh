#!/usr/bin/env bash
# How strong the computer players are: tournaments of each level against
# the one below it, with the default odds and half of the rounds with the
# players the other way round, and each of normal and hard against itself
# for how long they live.  Prints one table line per match-up.
#
#   scripts/strength.sh [ROUNDS] [QUARV]     (default 400 rounds, build/quarv)
#
# Runs four tournaments at a time, each under nice.  SEED (default 1) seeds
# them all, so that a run can be repeated.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-400}
quarv=$(realpath "${2:-build/quarv}")
seed=${SEED:-1}
half=$((rounds / 2))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One tournament: its table in $work/NAME.
tournament() {
  local name=$1 list=$2 s=$3
  nice "$quarv" --tournament "$half" --computer "$list" --seed "$s" >"$work/$name" 2>/dev/null
}

pairs=("hard normal" "normal easy" "easy random" "normal normal" "hard hard")
jobs=()
n=0
for pair in "${pairs[@]}"; do
  read -r a b <<<"$pair"
  jobs+=("$a-$b-1 1:$a,2:$b $((seed * 100 + n))")
  jobs+=("$a-$b-2 1:$b,2:$a $((seed * 100 + n + 1))")
  n=$((n + 2))
done
running=0
for job in "${jobs[@]}"; do
  # shellcheck disable=SC2086
  tournament $job &
  running=$((running + 1))
  if [ "$running" -ge 4 ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

wins() { sed -n "s/^Player $2 ([a-z]*): \([0-9]*\) wins$/\1/p" "$work/$1"; }
nobody() { sed -n 's/^Nobody won: \([0-9]*\)$/\1/p' "$work/$1"; }
lived() { sed -n 's/^Lived on average:.* player '"$2"' \([0-9.]*\) s.*$/\1/p' "$work/$1"; }

printf '%-16s %7s %7s %7s   %s\n' "match-up" "first" "second" "nobody" "the first's share of the rounds won by either"
for pair in "${pairs[@]}"; do
  read -r a b <<<"$pair"
  one="$a-$b-1"
  two="$a-$b-2"
  wa=$(($(wins "$one" 1) + $(wins "$two" 2)))
  wb=$(($(wins "$one" 2) + $(wins "$two" 1)))
  none=$(($(nobody "$one") + $(nobody "$two")))
  share=$(awk -v a="$wa" -v b="$wb" 'BEGIN { if (a + b) printf "%.1f %%", 100 * a / (a + b); else print "-" }')
  if [ "$a" = "$b" ]; then
    life=$(awk -v w="$(lived "$one" 1)" -v x="$(lived "$one" 2)" -v y="$(lived "$two" 1)" -v z="$(lived "$two" 2)" \
      'BEGIN { printf "%.1f s", (w + x + y + z) / 4 }')
    printf '%-16s %7d %7d %7d   (the same level) each lived %s of game time on average\n' "$a vs $a" "$wa" "$wb" "$none" "$life"
  else
    printf '%-16s %7d %7d %7d   %s\n' "$a vs $b" "$wa" "$wb" "$none" "$share"
  fi
done
echo "($rounds rounds each, seed $seed)"
