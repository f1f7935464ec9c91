#!/usr/bin/env bash
# Builds test programs with AddressSanitizer and UndefinedBehaviorSanitizer in
# their own build folder and runs their embedded-engine tests under them. The
# first error a sanitizer finds ends the test program that met it, so the
# test fails.
#
# By default the programs of the layers under the windows: settings file,
# text, password digest, file copy, message catalogue, template engine and
# rich text, datasets on the embedded engine, the schema, every statement
# and the demo content. FITONEX_SANITIZE_ALL=1 builds and runs every test
# program: the data module, the fault and SQL input tests and the windows too.
#   scripts/sanitize.sh [ctest arguments]     e.g. -R SqlInput
# FITONEX_SANITIZE_BUILD_DIR   build folder (default build-sanitize/)
# FITONEX_SANITIZE_CMAKE_ARGS  extra configure arguments (generator, compiler launcher)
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
programs=(ini_test crypto_test fs_test catalogue_test rtf_test dataset_test schema_test
          statements_test demo_data_test data_test)
if [ "${FITONEX_SANITIZE_ALL:-0}" = 1 ]; then
    cmake --build "$build" -j "$(nproc)" || fail "compiling failed"
else
    cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" || fail "compiling failed"
fi
# Programs left unbuilt stand in the list as "..._NOT_BUILT" placeholders.
(cd "$build" && ctest --output-on-failure -j "$(nproc)" -LE server -E '_NOT_BUILT$' "$@") \
    || fail "tests failed"
