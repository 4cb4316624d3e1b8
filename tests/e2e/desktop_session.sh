# Helpers for the tests that run the program inside a real desktop session: a private D-Bus
# session bus, the StatusNotifierItem watcher on it, and the logo found on the screen.
# Sourced after lib.sh. Everything started here is stopped when the script ends, with every
# process it started in turn (a bus starts services, a panel its plug-ins).
# shellcheck shell=bash

SESSION_PIDS=()

# descendants PID: the process's children, grandchildren and so on.
descendants()
{
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# stop_tree PID: ends the process and everything it started, and waits for it if it is ours.
stop_tree()
{
    local pids
    pids=$(descendants "$1")
    # shellcheck disable=SC2086 # one pid per word
    kill -TERM "$1" $pids 2>/dev/null || true
    local deadline=$((SECONDS + 5))
    while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.05
    done
    # shellcheck disable=SC2086
    kill -KILL "$1" $pids 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

stop_session()
{
    local i
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        stop_tree "${SESSION_PIDS[i]}"
    done
    SESSION_PIDS=()
}
trap 'stop_session; cleanup' EXIT

# start_session_bus: a private session bus for the test; exports DBUS_SESSION_BUS_ADDRESS.
# Services it starts on demand (xfconfd, kded5) are its descendants and end with it.
start_session_bus()
{
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (scripts/setup.sh test)"
    local address_file=$TEST_ROOT/bus-address
    : >"$address_file"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" \
        2>"$TEST_ROOT/bus.log" &
    SESSION_BUS_PID=$!
    SESSION_PIDS+=("$SESSION_BUS_PID")
    local deadline=$((SECONDS + WAIT_LIMIT))
    until [ -s "$address_file" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the session bus did not start"
        sleep 0.05
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")
    export DBUS_SESSION_BUS_ADDRESS
}

# bus_name_owner NAME: the unique name that owns NAME on the session bus, or nothing.
bus_name_owner()
{
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetNameOwner "$1" 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p"
}

# watcher_items: the items registered with the StatusNotifierWatcher, one a line.
watcher_items()
{
    gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null |
        { grep -o "'[^']*'" || true; } | tr -d "'"
}

# program_item: the bus name of the program's item (org.kde.StatusNotifierItem-PID-N), or
# nothing while the watcher does not know it.
program_item()
{
    { watcher_items | grep -E "^org\.kde\.StatusNotifierItem-$ZELK_PID-[0-9]+(/.*)?\$" || true; } |
        head -n 1 | sed 's|/.*||'
}

# wait_program_item: waits until the watcher lists the program's item; prints its bus name.
wait_program_item()
{
    local deadline=$((SECONDS + ${1:-$WAIT_LIMIT})) item
    while :; do
        item=$(program_item)
        [ -z "$item" ] || break
        [ "$SECONDS" -lt "$deadline" ] || fail "the watcher lists no item of the program: $(watcher_items)"
        sleep 0.1
    done
    echo "$item"
}

# item_property ITEM NAME: one property of the item, as gdbus prints it.
item_property()
{
    gdbus call --session --dest "$1" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$2"
}

# logo_in PICTURE X Y W H: the box "X Y W H" of the logo inside the region, or nothing.
logo_in() { python3 -I "$E2E_DIR/find_logo.py" "$@" || true; }
