#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz and runs them side by side,
# each for SECONDS (default 60) with WORKERS processes (default 1): every
# fuzz/fuzz_NAME.cpp, or only the NAMEs given.  Each starts from its seeds
# (the record fuzzer from the golden records in tests/data, the others from
# fuzz/corpus/NAME) and its dictionary fuzz/fuzz_NAME.dict.  Fails on the
# first crash, sanitizer report or hang; the input that did it is left in
# build-fuzz/artifacts/NAME.  Prints, per fuzzer, the inputs run, the
# seconds, the workers and the inputs per second.
#   scripts/fuzz.sh [SECONDS [WORKERS [NAME...]]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-1}
shift $(($# < 2 ? $# : 2))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    name=${source#fuzz/fuzz_}
    names+=("${name%.cpp}")
  done
fi
case "$seconds$workers" in
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS [WORKERS [NAME...]]]" >&2; exit 2 ;;
esac
[ "$workers" -ge 1 ] || { echo "scripts/fuzz.sh: at least one worker" >&2; exit 2; }
jobs=$(nproc 2>/dev/null || echo 2)

CXX=clang++ cmake -S . -B build-fuzz -DQUARV_FUZZ=ON -DQUARV_TESTS=OFF -DQUARV_BENCH=OFF -DQUARV_WINDOW=OFF >/dev/null
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"

# Inputs per fuzzer: the longest a record may be, the longest message a
# machine may send, and a typed text long enough for lines past the 255
# characters a line holds.
maxlen() {
  case "$1" in
    playback) echo 4096 ;;
    message) echo 9000 ;;
    *) echo 2048 ;;
  esac
}

# Runs one fuzzer; its log is build-fuzz/fuzz_NAME.log, and the seconds it
# took go to build-fuzz/fuzz_NAME.time.
run() {
  local name=$1 work=build-fuzz/corpus/$1 artifacts=build-fuzz/artifacts/$1
  # New inputs go to a working corpus of the build; the seeds are only read.
  mkdir -p "$work" "$artifacts"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  [ "$name" = playback ] && [ -d tests/data ] && seeds+=(tests/data)
  local options=(-max_len="$(maxlen "$name")" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "fuzz/fuzz_$name.dict" ] && options+=(-dict="fuzz/fuzz_$name.dict")
  [ "$workers" -gt 1 ] && options+=(-fork="$workers")
  local start status=0
  start=$(date +%s.%N)
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/fuzz_$name" "$work" "${seeds[@]}" "${options[@]}" >"build-fuzz/fuzz_$name.log" 2>&1 ||
    status=$?
  awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }' >"build-fuzz/fuzz_$name.time"
  return "$status"
}

# The inputs a finished run went through: the final count of a single
# process, or the last progress line of the forked ones.
inputs() {
  local log=$1 n
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$n" ] || n=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  echo "${n:-0}"
}

declare -A pids
for name in "${names[@]}"; do
  run "$name" &
  pids[$name]=$!
done

failed=0
for name in "${names[@]}"; do
  status=0
  wait "${pids[$name]}" || status=$?
  log=build-fuzz/fuzz_$name.log
  took=$(cat "build-fuzz/fuzz_$name.time")
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "fuzz_$name failed (exit $status); the input is in build-fuzz/artifacts/$name:" >&2
    find "build-fuzz/artifacts/$name" -type f >&2
    failed=1
    continue
  fi
  n=$(inputs "$log")
  awk -v name="$name" -v n="$n" -v s="$took" -v w="$workers" \
    'BEGIN { printf "fuzz_%s: clean, %d inputs in %.0f s on %d worker(s), %.0f inputs/s\n", name, n, s, w, n / s }'
done
exit "$failed"
