#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo practice (first time
# only) and starts Fitonex in it on the embedded database engine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
practice=${FITONEX_PRACTICE:-$root/demo-practice}

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

if [ ! -f "$practice/Fitox.ini" ]; then
    # A half-made practice from an interrupted run is made again.
    rm -rf "$practice"
    "$root/scripts/make-practice.sh" --demo "$practice"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: there is no display to show the window on." >&2
    echo "run: start it under a virtual one with:  xvfb-run -a -s '-screen 0 1280x800x24' $0" >&2
    exit 1
fi
cd "$practice"
exec "${FITONEX_BUILD_DIR:-$root/build}/fitonex"
