#!/usr/bin/env bash
# Starts or stops a Firebird 3 server on localhost:3050 for the TCP tests.
# Needs root. "start" gives SYSDBA a fresh random password and leaves it in
# /run/firebird3.0/fitonex-test-password (readable by root only).
set -euo pipefail
die() { echo "firebird-server: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || die "must run as root"

rundir=/run/firebird3.0
pidfile=$rundir/firebird.pid
security=/var/lib/firebird/3.0/system/security3.fdb

port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

stop() {
    if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$pidfile"
    fi
    # A server the package started on its own would hold the port.
    if port_open; then
        pkill -x fbguard 2>/dev/null || true
        pkill -x firebird 2>/dev/null || true
        for _ in $(seq 100); do port_open || break; sleep 0.1; done
    fi
    ! port_open || die "port 3050 is still in use"
}

start() {
    command -v fbguard >/dev/null 2>&1 || [ -x /usr/sbin/fbguard ] || die "firebird3.0-server is not installed"
    stop
    install -d -m 0770 -o firebird -g firebird "$rundir"
    password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
    umask 077
    printf '%s' "$password" > "$rundir/fitonex-test-password"
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" \
        | isql-fb -q -b -user SYSDBA "$security" >/dev/null \
        || die "cannot set the SYSDBA password"
    chown -R firebird:firebird /var/lib/firebird
    runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile "$pidfile" \
        || die "fbguard did not start"
    for _ in $(seq 100); do port_open && break; sleep 0.1; done
    port_open || die "the server does not answer on port 3050"
    echo "firebird-server: listening on localhost:3050"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
