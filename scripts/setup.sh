#!/usr/bin/env bash
# Installs the Debian packages Fitonex needs to build, run and test. Printed
# documents open on the desktop: the word processor with its window (LibreOffice
# Writer, which the printing tests also run headless, with poppler, to read the
# documents back) and the desktop's opener (xdg-open, which finds the program
# for a file type through desktop-file-utils' cache and file's type detection).
# Idempotent: when everything is there it installs nothing.
#   scripts/setup.sh            build, run and test with the embedded engine
#   scripts/setup.sh --server   also the Firebird server, for the TCP tests
#   scripts/setup.sh --fuzz     also clang and its fuzzing runtime (scripts/fuzz.sh)
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
    libssl-dev libgtest-dev libbenchmark-dev
    xvfb xauth
    libreoffice-writer poppler-utils
    xdg-utils desktop-file-utils file
)
for option in "$@"; do
    case "$option" in
        --server) packages+=(firebird3.0-server) ;;
        --fuzz) packages+=(clang libclang-rt-dev) ;;
        *) echo "setup: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "setup: run as root or install sudo" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q || { echo "setup: apt-get update failed" >&2; exit 1; }
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" \
    || { echo "setup: installing packages failed" >&2; exit 1; }
