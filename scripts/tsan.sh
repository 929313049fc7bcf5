#!/usr/bin/env bash
# Builds the unit and integration tests with ThreadSanitizer into build-tsan/ and runs them.
# They cover the threads of the audio layer: the wave input's reader thread handing buffers to
# the capture drain, the encoder feed's writer thread, and the sound server's event thread.
# Any data race fails the run (halt_on_error). Needs what scripts/test.sh needs.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVOX_WERROR=ON -DTESSIVOX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}" "$@" >/dev/null
targets=$(cmake --build build-tsan --target help | sed -n 's/^\(\(unit\|integration\)_test_[a-z0-9_]*\): .*/\1/p')
# shellcheck disable=SC2086
cmake --build build-tsan --target $targets
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
cd build-tsan
ctest --output-on-failure --timeout 600 -j2 -L 'unit|integration' -E '^layers_'
