#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (installed through the
# setup script when missing) and runs each for the given number of seconds
# (default 600), starting from the seed corpus committed beside it. Inputs
# the fuzzer adds are kept in build-fuzz/corpus/, crashing inputs in
# build-fuzz/crashes/. Never part of CTest.
#   scripts/fuzz.sh [seconds] [target ...]
# FITONEX_FUZZ_BUILD_DIR   build folder (default build-fuzz/)
# FITONEX_FUZZ_CMAKE_ARGS  extra configure arguments (compiler launcher)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FITONEX_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
shift || true
fail() { echo "fuzz: $*" >&2; exit 1; }
[[ "$seconds" =~ ^[0-9]+$ ]] || fail "usage: $0 [seconds] [target ...]"

"$root/scripts/setup.sh" --fuzz || fail "setup failed"

# target and the seed folder it starts from
declare -A seeds=(
    [template_fuzz]=template
    [ini_fuzz]=ini
    [sqltext_fuzz]=sqltext
    [text_fuzz]=text
    [rtf_reader_fuzz]=template
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(template_fuzz ini_fuzz sqltext_fuzz text_fuzz rtf_reader_fuzz)

# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g -fno-omit-frame-pointer" \
    -DFITONEX_WERROR=OFF -DFITONEX_BENCH=OFF ${FITONEX_FUZZ_CMAKE_ARGS:-} >/dev/null \
    || fail "configuring failed"
available=()
for t in "${targets[@]}"; do
    if cmake --build "$build" --target "$t" -j "$(nproc)" >"$build/$t.build.log" 2>&1; then
        available+=("$t")
    else
        echo "fuzz: $t does not build (see $build/$t.build.log)" >&2
    fi
done
[ ${#available[@]} -gt 0 ] || fail "no fuzz target built"

mkdir -p "$build/crashes"
status=0
summary=()
for t in "${available[@]}"; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    seed="$root/tests/fuzz/corpus/${seeds[$t]:-$t}"
    echo "== $t for ${seconds}s"
    log="$build/$t.log"
    "$build/tests/fuzz/$t" "$corpus" "$seed" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
        >"$log" 2>&1
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    found=$(find "$build/crashes" -name "$t-*" | wc -l)
    summary+=("$(printf '%-18s %12s runs  %3s findings  exit %s' "$t" "${runs:-?}" "$found" "$rc")")
    if [ $rc -ne 0 ]; then
        status=1
        grep -m 5 -E 'ERROR|SUMMARY|deadly|Test unit written' "$log" >&2
    fi
done
echo "== fuzzing, ${seconds}s each"
printf '%s\n' "${summary[@]}"
exit $status
