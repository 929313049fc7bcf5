#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors). Uses ccache when it is installed.
# With --programs first it builds only what running the programs needs (scripts/start.sh),
# without the tests and benchmarks; the other arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
if [ "${1:-}" = --programs ]; then
  targets=(--target programs)
  shift
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DTESSIVOX_WERROR=ON "${launcher[@]}" "$@" >/dev/null
cmake --build build "${targets[@]}"
