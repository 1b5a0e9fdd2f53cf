#!/usr/bin/env bash
# Builds the game and starts it; arguments go on to quarv (quarv --help).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DQUARV_TESTS=OFF -DQUARV_BENCH=OFF >/dev/null
cmake --build build -j"$(njobs)" --target quarv
exec ./build/quarv "$@"
