#!/usr/bin/env bash
# Builds the game and runs every test.
#   ./test.sh             the tests, the window tests under Xvfb, and bounded runs of the fuzzers
#   ./test.sh --sanitize  the same tests built with address and undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-asan -DQUARV_SANITIZE=ON -DQUARV_TESTS=ON -DQUARV_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$(njobs)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(njobs)"
  exit
fi

cmake -S . -B build -DQUARV_TESTS=ON -DQUARV_BENCH=ON >/dev/null
cmake --build build -j"$(njobs)"
ctest --test-dir build --output-on-failure -j"$(njobs)"
if [ -f fuzz/CMakeLists.txt ]; then
  echo "Fuzzing for 60 s, side by side: playback is fed record files made up from those"
  echo "in tests/data, formatted console input typed keys, the terminal's key decoder"
  echo "bytes, and the network's message decoder messages; each run stops at the first"
  echo "crash, sanitizer report or hang."
  scripts/fuzz.sh 60
fi
