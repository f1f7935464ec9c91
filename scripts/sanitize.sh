#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# in their own build folder and runs the embedded-engine suite under them. The
# first error a sanitizer finds ends the test program that met it, so the
# test fails.
#   scripts/sanitize.sh [ctest arguments]     e.g. -R reliability
# FITONEX_SANITIZE_BUILD_DIR   build folder (default build-sanitize/)
# FITONEX_SANITIZE_CMAKE_ARGS  extra configure arguments (compiler launcher, linker)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FITONEX_SANITIZE_BUILD_DIR:-$root/build-sanitize}
fail() { echo "sanitize: $*" >&2; exit 1; }

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# Leaks are not looked for: the database client library and the GUI library
# keep memory until the process ends on purpose.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -fno-omit-frame-pointer $sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
    -DFITONEX_BENCH=OFF ${FITONEX_SANITIZE_CMAKE_ARGS:-} >/dev/null \
    || fail "configuring failed"
cmake --build "$build" -j "$(nproc)" || fail "compiling failed"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" -LE server "$@") || fail "tests failed"
