#!/usr/bin/env bash
# Configures and builds Fitonex in build/ (or $FITONEX_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FITONEX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null \
    || { echo "build: configuring failed" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" || { echo "build: compiling failed" >&2; exit 1; }
