#!/usr/bin/env bash
# Packs a Qt style sheet into a compressed skin file (.skn) that the program
# loads from the Sfondi folder (key Skin). Builds the packing tool in build/
# (or $FITONEX_BUILD_DIR) when it is not there yet.
#   scripts/make-skin.sh STYLE.qss SKIN.skn
set -euo pipefail
die() { echo "make-skin: $*" >&2; exit 1; }
[ $# -eq 2 ] || { echo "usage: $0 STYLE.qss SKIN.skn" >&2; exit 2; }
[ -f "$1" ] || die "$1 does not exist"

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FITONEX_BUILD_DIR:-$root/build}
tool=$build/platform/ui/fitonex-make-skin
if [ ! -x "$tool" ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null \
        || die "configuring $build failed"
    cmake --build "$build" --target fitonex_make_skin >/dev/null \
        || die "building the packing tool failed"
fi
"$tool" "$1" "$2"
