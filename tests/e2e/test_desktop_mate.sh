#!/usr/bin/env bash
# caja, MATE's file manager, in an openbox session: open as a plain window it is no desktop,
# and the picture goes on the root window; drawing the desktop, it makes the session MATE's.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

for program in caja openbox; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/setup.sh test)"
done

export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-daemon --session --nofork --print-address=3 3>"$TEST_ROOT/bus" 2>/dev/null &
OWNED_PIDS+=("$!")
deadline=$((SECONDS + WAIT_LIMIT))
until [ -s "$TEST_ROOT/bus" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "dbus-daemon did not start"
    sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$TEST_ROOT/bus")
# What an openbox session started by a display manager says about itself.
export DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=1 DESKTOP_SESSION=openbox XDG_SESSION_DESKTOP=openbox

openbox --sm-disable >/dev/null 2>&1 &
OWNED_PIDS+=("$!")
deadline=$((SECONDS + WAIT_LIMIT))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start"
    sleep 0.1
done
read -r width height < <(screen_size)
centre=$((width / 2)),$((height / 2))

# start_caja ARGS...: caja with its first window mapped; CAJA_PID is the process.
start_caja()
{
    caja "$@" >/dev/null 2>&1 &
    CAJA_PID=$!
    OWNED_PIDS+=("$CAJA_PID")
    local deadline=$((SECONDS + 30))
    until xdotool search --onlyvisible --pid "$CAJA_PID" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || fail "caja $* showed no window"
        sleep 0.2
    done
}

# wait_centre '#RRGGBB': waits until the middle of the screen shows that colour.
wait_centre()
{
    local want got deadline=$((SECONDS + 20))
    want=$(rgb_of "$1")
    while got=$(root_colour_at "$centre"); ! close_colour "$got" "$want"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the screen shows ($got), expected ($want)"
        sleep 0.2
    done
}

note "caja open as a file manager: the picture is drawn on the root window"
start_caja --no-desktop "$TEST_ROOT"
pictures=$(make_folder yellow)
make_picture "$pictures/yellow.bmp" '#ffff00'
run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l -f $pictures"
expect_root_pixmap
# The file manager's window stands in the middle of the screen: out of the way with it.
for window in $(xdotool search --onlyvisible --pid "$CAJA_PID"); do
    xdotool windowminimize --sync "$window" || fail "openbox did not minimize caja's window"
done
wait_centre '#ffff00'

note "caja drawing the desktop: MATE's background setting, shown by caja"
kill -KILL "$CAJA_PID"
wait "$CAJA_PID" 2>/dev/null || true
start_caja --force-desktop --no-default-window
pictures=$(make_folder blue)
make_picture "$pictures/blue.bmp" '#0000ff'
run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l -f $pictures"
[ "$(gsettings get org.mate.background picture-filename)" = "'$pictures/blue.bmp'" ] ||
    fail "org.mate.background picture-filename is $(gsettings get org.mate.background picture-filename)"
wait_centre '#0000ff'
note "passed"
