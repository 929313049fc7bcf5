#!/usr/bin/env bash
# Builds one fuzz target (tests/fuzz/<TARGET>.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs it for SECONDS, starting from its seed
# corpus. New inputs go to build-fuzz/corpus/<TARGET>/, a crashing one to build-fuzz/ as
# crash-*; replay one with build-fuzz/bin/fuzz_<TARGET> FILE. Extra arguments go to libFuzzer.
#   bash scripts/fuzz.sh wav 600
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 TARGET SECONDS [libFuzzer options]" >&2; exit 2; }
target=$1 seconds=$2
shift 2
cd "$(dirname "$0")/.."
[ -f "tests/fuzz/$target.cpp" ] || { echo "no fuzz target tests/fuzz/$target.cpp" >&2; exit 2; }
bash scripts/deps.sh fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTESSIVOX_TESTS=OFF -DTESSIVOX_BENCH=OFF -DTESSIVOX_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target "fuzz_$target"
mkdir -p "build-fuzz/corpus/$target"
cd build-fuzz
exec "bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$@" \
  "corpus/$target" "../tests/fuzz/corpus/$target"
