#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz and runs each for the given
# number of seconds (default 60), starting from the golden records in
# tests/data.  Fails on the first crash, sanitizer report or hang; the
# input that did it is left in build-fuzz/artifacts.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)

CXX=clang++ cmake -S . -B build-fuzz -DQUARV_FUZZ=ON -DQUARV_TESTS=OFF -DQUARV_BENCH=OFF -DQUARV_WINDOW=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_playback

# New inputs go to a working corpus of the build; the seeds are only read.
work=build-fuzz/corpus/playback
artifacts=build-fuzz/artifacts
mkdir -p "$work" "$artifacts"

status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build-fuzz/fuzz/fuzz_playback "$work" tests/data -dict=fuzz/playback.dict -max_len=4096 \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" 2>build-fuzz/fuzz_playback.log || status=$?
tail -n 25 build-fuzz/fuzz_playback.log
if [ "$status" -ne 0 ]; then
  echo "fuzz_playback failed (exit $status); the input is in $artifacts:" >&2
  find "$artifacts" -type f >&2
  exit 1
fi
echo "fuzz_playback: clean for $seconds s"
