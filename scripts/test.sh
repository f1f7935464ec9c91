#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite:
#   stage 1: every test on the embedded engine;
#   stage 2: the tests labelled "server" against a real Firebird server on
#            localhost, started here and stopped at the end;
#   stage 3: the platform and schema test programs built with AddressSanitizer
#            and UndefinedBehaviorSanitizer in build-sanitize/ (scripts/sanitize.sh).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FITONEX_BUILD_DIR:-$root/build}
export FITONEX_BUILD_DIR=$build
fail() { echo "test: $*" >&2; exit 1; }

"$root/scripts/setup.sh" --server || fail "setup failed"
"$root/scripts/build.sh" || fail "build failed"

echo "== stage 1: embedded engine"
stage1=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" -LE server) || stage1=1

echo "== stage 2: Firebird server over TCP"
stage2=0
"$root/scripts/firebird-server.sh" start || fail "the Firebird server did not start"
# The server account's password lives only for this run.
export FITONEX_TEST_DB_USER=SYSDBA
FITONEX_TEST_DB_PASSWORD=$(cat /run/firebird3.0/fitonex-test-password)
export FITONEX_TEST_DB_PASSWORD
(cd "$build" && ctest --output-on-failure -L server) || stage2=1
"$root/scripts/firebird-server.sh" stop || echo "test: stopping the server failed" >&2

echo "== stage 3: sanitizers"
stage3=0
started=$SECONDS
"$root/scripts/sanitize.sh" || stage3=1
echo "test: stage 3 took $((SECONDS - started)) s"

[ $stage1 -eq 0 ] || echo "test: stage 1 (embedded) failed" >&2
[ $stage2 -eq 0 ] || echo "test: stage 2 (server) failed" >&2
[ $stage3 -eq 0 ] || echo "test: stage 3 (sanitizers) failed" >&2
[ $stage1 -eq 0 ] && [ $stage2 -eq 0 ] && [ $stage3 -eq 0 ]
