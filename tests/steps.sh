# Steps the test scripts and the benchmarks share: a bounded wait, stopping what a script
# started, and a private D-Bus session bus. Source it; the sourcing script defines
# `fail MESSAGE`, which reports and ends the script.
# shellcheck shell=bash

# Processes this script started for its session, stopped last first by stop_session.
SESSION_PIDS=()

# now_us: the time in microseconds (EPOCHREALTIME's separator follows the locale).
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# wait_until SECONDS COMMAND...: runs COMMAND every WAIT_INTERVAL seconds (default 0.1) until
# it succeeds or SECONDS have passed; returns 1 then. On success it prints what the last run printed, so a
# condition can hand over what it found (`window=$(wait_until 5 first_window)`). WAIT_SEEN
# holds that output of the last run either way: a condition prints what it saw, for the
# message when it never comes true. A condition runs in a subshell: it cannot end the script.
wait_until()
{
    local limit=$1 deadline
    shift
    deadline=$(($(now_us) + limit * 1000000))
    while :; do
        if WAIT_SEEN=$("$@"); then
            [ -z "$WAIT_SEEN" ] || printf '%s\n' "$WAIT_SEEN"
            return 0
        fi
        [ "$(now_us)" -lt "$deadline" ] || return 1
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

# descendants PID: the process's children, grandchildren and so on.
descendants()
{
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# none_running PID...: whether every one of the processes has ended.
none_running() { ! kill -0 "$@" 2>/dev/null; }

# stop_tree PID...: ends each process together with everything it started: first asked
# (SIGTERM), after 5 s forced (some daemons block SIGTERM). The ones that are this shell's
# children are reaped, so bash reports no job.
stop_tree()
{
    [ $# -gt 0 ] || return 0
    local pids=() pid
    for pid in "$@"; do
        # shellcheck disable=SC2207 # one pid per word
        pids+=("$pid" $(descendants "$pid"))
    done
    kill -TERM "${pids[@]}" 2>/dev/null || true
    wait_until 5 none_running "${pids[@]}" || kill -KILL "${pids[@]}" 2>/dev/null || true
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
}
