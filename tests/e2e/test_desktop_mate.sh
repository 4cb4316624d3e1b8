#!/usr/bin/env bash
# caja, MATE's file manager, in an openbox session: open as a plain window it is no desktop,
# and the picture goes on the root window; drawing the desktop, it makes the session MATE's.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v caja >/dev/null || fail "caja is not installed (scripts/setup.sh test)"

export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus
# What an openbox session started by a display manager says about itself.
export NO_AT_BRIDGE=1 DESKTOP_SESSION=openbox XDG_SESSION_DESKTOP=openbox

start_window_manager
read -r width height < <(screen_size)
centre=$((width / 2)),$((height / 2))

# start_caja ARGS...: caja with its first window mapped; CAJA_PID is the process.
start_caja()
{
    caja "$@" >/dev/null 2>&1 &
    CAJA_PID=$!
    OWNED_PIDS+=("$CAJA_PID")
    WAIT_INTERVAL=0.2 wait_for 30 "caja $* showed no window" \
        xdotool search --onlyvisible --pid "$CAJA_PID" >/dev/null
}

# wait_centre '#RRGGBB': waits until the middle of the screen shows that colour.
wait_centre()
{
    WAIT_INTERVAL=0.2 wait_for 20 "the screen does not show ($(rgb_of "$1"))" \
        root_shows "$1" "$centre"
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
