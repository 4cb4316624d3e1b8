# Steps the test scripts and the benchmarks share: a bounded wait, stopping what a script
# started, and a private D-Bus session bus. Source it; the sourcing script defines
# `fail MESSAGE`, which reports and ends the script.
# shellcheck shell=bash

# Processes this script started for its session, stopped last first by stop_session.
SESSION_PIDS=()

# wait_until SECONDS COMMAND...: runs COMMAND every WAIT_INTERVAL seconds (default 0.1) until
# it succeeds, or returns 1 once SECONDS have passed. On success it prints what the last run
# printed, so a condition hands over what it found (`window=$(wait_until 5 first_window)`).
# WAIT_SEEN holds that output either way: a condition that fails prints what it saw, for the
# message when it never comes true. The condition runs in a subshell: it cannot end the script,
# and a `fail` inside a function that runs in `$(...)` ends only that subshell, so take what a
# wait prints at the top of the script or of a function called there.
wait_until()
{
    # Microseconds; EPOCHREALTIME's decimal separator follows the locale.
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    while :; do
        if WAIT_SEEN=$("$@"); then
            [ -z "$WAIT_SEEN" ] || printf '%s\n' "$WAIT_SEEN"
            return 0
        fi
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep "${WAIT_INTERVAL:-0.1}"
    done
}

# wait_for SECONDS "what did not happen" COMMAND...: wait_until, or fail with the message and
# what the condition last printed.
wait_for()
{
    local limit=$1 what=$2
    shift 2
    wait_until "$limit" "$@" || fail "$what${WAIT_SEEN:+: $WAIT_SEEN}"
}

# process_trees [--descendants-only] [--owner PID] PID...: the processes that run, and
# everything they started, from one look at the process table. --owner keeps only those that
# PID started (directly or not): a process id that ended long ago may belong to a stranger now.
process_trees()
{
    local roots_too=1 owner=
    [ "$1" != --descendants-only ] || { roots_too=0 && shift; }
    [ "$1" != --owner ] || { owner=$2 && shift 2; }
    ps -e -o pid=,ppid= | awk -v wanted="$*" -v owner="$owner" -v roots_too="$roots_too" '
        function started_by(pid, ancestor,    up) {
            for (up = parent[pid]; up > 1; up = parent[up])
                if (up == ancestor) return 1
            return 0
        }
        function under_root(pid,    up) {
            for (up = parent[pid]; up > 1; up = parent[up])
                if (up in root) return 1
            return 0
        }
        { parent[$1] = $2 }
        END {
            n = split(wanted, list, " ")
            for (i = 1; i <= n; i++)
                if ((list[i] in parent) && (owner == "" || started_by(list[i], owner)))
                    root[list[i]] = 1
            for (pid in parent)
                if ((roots_too && pid in root) || under_root(pid)) print pid
        }'
}

# descendants PID...: the processes' children, grandchildren and so on.
descendants() { process_trees --descendants-only "$@"; }

# none_running PID...: whether every one of the processes has ended.
none_running() { ! kill -0 "$@" 2>/dev/null; }

# stop_tree [--any] PID...: ends each process that this script started, together with
# everything it started in turn: first asked (SIGTERM), after 5 s forced (some daemons block
# SIGTERM). --any also takes processes the script did not start (known as its own otherwise,
# e.g. by a mark in their environment). The ones that are this shell's children are reaped, so
# bash reports no job.
stop_tree()
{
    local owner=(--owner "$$") pids pid
    [ "${1:-}" != --any ] || { owner=() && shift; }
    [ $# -gt 0 ] || return 0
    pids=()
    none_running "$@" || mapfile -t pids < <(process_trees "${owner[@]}" "$@")
    if [ ${#pids[@]} -gt 0 ]; then
        kill -TERM "${pids[@]}" 2>/dev/null || true
        wait_until 5 none_running "${pids[@]}" || kill -KILL "${pids[@]}" 2>/dev/null || true
    fi
    for pid in "$@"; do
        wait "$pid" 2>/dev/null || true
    done
}

# stop_session: stops the SESSION_PIDS, the last started first (a panel before its bus).
stop_session()
{
    local i
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        stop_tree "${SESSION_PIDS[i]}"
    done
    SESSION_PIDS=()
    if [ -n "${SESSION_BUS_ADDRESS:-}" ]; then
        # A service that leaves the bus behind as its parent (gvfsd) still carries its address.
        # shellcheck disable=SC2046 # one pid per word
        stop_tree --any $(processes_with "DBUS_STARTER_ADDRESS=$SESSION_BUS_ADDRESS")
        SESSION_BUS_ADDRESS=
    fi
}

# processes_with ENTRY: the processes whose environment holds exactly the entry.
processes_with()
{
    grep -lzxF -- "$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

# start_session_bus [--at SOCKET] [PREFIX...]: a private D-Bus session bus, started through
# PREFIX (e.g. a command that runs it as another user) and listening at the socket path (else
# where the bus's configuration says). Sets SESSION_BUS_PID (also added to SESSION_PIDS) and
# exports DBUS_SESSION_BUS_ADDRESS. The services it starts are its descendants and are stopped
# with it.
# shellcheck disable=SC2120 # both arguments are optional
start_session_bus()
{
    local listen=() fifo address=
    if [ "${1:-}" = --at ]; then
        listen=("--address=unix:path=$2")
        shift 2
    fi
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (scripts/setup.sh test)"
    fifo=$(mktemp -u /tmp/zelk-bus.XXXXXX)
    mkfifo "$fifo" || fail "cannot make a fifo for the bus address"
    # The bus writes its address once it accepts clients; when it fails, reading sees the end.
    "$@" dbus-daemon --session --nofork --nopidfile "${listen[@]}" --print-address=3 3>"$fifo" &
    SESSION_BUS_PID=$!
    SESSION_PIDS+=("$SESSION_BUS_PID")
    read -r -t 30 address <"$fifo" || true
    rm -f "$fifo"
    [ -n "$address" ] || fail "the D-Bus session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS=$address
    SESSION_BUS_ADDRESS=$address
}
