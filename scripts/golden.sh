#!/usr/bin/env bash
# Checks the golden records of tests/data against tests/data/golden.txt, or
# rewrites the numbers there after a change that is meant to change them.
#   scripts/golden.sh            check
#   scripts/golden.sh --update   rewrite golden.txt (comments and descriptions kept)
# Uses the binary of build/ (built if need be), or the one named by QUARV.
set -euo pipefail
cd "$(dirname "$0")/.."
quarv=${QUARV:-build/quarv}
if [ -z "${QUARV:-}" ]; then
  [ -d build ] || cmake -S . -B build >/dev/null
  cmake --build build --target quarv -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
fi
exec tests/e2e/golden.sh "$quarv" "$@"
