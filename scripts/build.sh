#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors). Uses ccache when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DTESSIVOX_WERROR=ON "${launcher[@]}" "$@" >/dev/null
cmake --build build
