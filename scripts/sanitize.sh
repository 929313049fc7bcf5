#!/usr/bin/env bash
# Builds the unit and integration tests (with the fuzz corpus replays and the program that the
# command-line test starts) with sanitizers into a folder of their own and runs them:
#   thread   ThreadSanitizer, into build-tsan/: the threads of the audio layer, the wave input's
#            reader thread handing buffers to the capture drain, the encoder feed's writer thread
#            and the sound server's event thread. Any data race fails the run.
#   address  AddressSanitizer and UndefinedBehaviorSanitizer, into build-asan/. Any invalid
#            memory access, leak or undefined behaviour fails the run.
# Needs what scripts/test.sh needs. scripts/tsan.sh and scripts/asan.sh are the two.
set -euo pipefail
kind=${1:-}
shift || true
cd "$(dirname "$0")/.."
case "$kind" in
  thread)
    folder=build-tsan
    flags="-fsanitize=thread"
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
    ;;
  address)
    folder=build-asan
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
    export ASAN_OPTIONS="detect_leaks=1 strict_string_checks=1 ${ASAN_OPTIONS:-}"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp ${LSAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
    ;;
  *)
    echo "usage: $0 thread|address [cmake options]" >&2
    exit 2
    ;;
esac
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVOX_WERROR=ON -DTESSIVOX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" "${launcher[@]}" "$@" >/dev/null
targets=$(cmake --build "$folder" --target help |
  sed -n 's/^\(\(unit\|integration\)_test_[a-z0-9_]*\|fuzz_replay_[a-z0-9_]*\): .*/\1/p')
# shellcheck disable=SC2086
cmake --build "$folder" --target velqoron $targets
cd "$folder"
# The sanitizer's runtime intercepts dlopen, so the launcher's run path ($ORIGIN) is not the one
# searched for the recorder library: the tests name its folder.
export LD_LIBRARY_PATH="$PWD/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
ctest --output-on-failure --timeout 600 -j2 -L 'unit|integration' -E '^layers_'
