#!/usr/bin/env bash
# Builds every benchmark program in bench/ (Release, in build-rel/ or
# $FITONEX_BUILD_DIR), runs each of them, and prints one table of the figures
# the project watches with their targets. Options go to every program:
#   scripts/bench.sh --benchmark_filter=Rtf
# The large practice some programs use is made on their first run (minutes).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FITONEX_BUILD_DIR:-$root/build-rel}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null \
    || { echo "bench: configuring failed" >&2; exit 1; }
cmake --build "$build" --target benchmarks -j "$(nproc)" \
    || { echo "bench: compiling failed" >&2; exit 1; }

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
failed=()
ran=0
for b in "$build"/bench/bench_*; do
    # Programs only: the build keeps folders of the same names (bench_*_autogen).
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    ran=$((ran + 1))
    "$b" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" \
        || failed+=("$name")
done
[ "$ran" -gt 0 ] || { echo "bench: no benchmark program in $build/bench" >&2; exit 1; }

echo
python3 "$root/scripts/bench-summary.py" "$results"
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench: failed: ${failed[*]}" >&2
    exit 1
fi
