#!/usr/bin/env bash
# LXDE on two monitors: pcmanfm draws one desktop window per monitor and takes a picture from
# another program for the first monitor only. A change shows it there at once, leaves the user's
# pcmanfm running, keeps the picture for every monitor for pcmanfm's next start, and says that
# the other monitors do not show it yet. A stalled pcmanfm gets the box after the time limit and
# keeps its desktop.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v pcmanfm >/dev/null || fail "pcmanfm is not installed (scripts/setup.sh test)"

# Two monitors side by side, as RandR reports them to every client.
read -r width height < <(screen_size)
half=$((width / 2))
xrandr --setmonitor LEFT "$half/200x$height/300+0+0" screen >/dev/null ||
    fail "xrandr --setmonitor failed"
xrandr --setmonitor RIGHT "$half/200x$height/300+$half+0" none >/dev/null
left=$((half / 2)),$((height / 2))
right=$((half + half / 2)),$((height / 2))

# A session bus of its own, as the desktop session has.
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus
export NO_AT_BRIDGE=1 XDG_CURRENT_DESKTOP=LXDE DESKTOP_SESSION=LXDE

# desktop_pids: the processes that own pcmanfm's desktop windows now.
desktop_pids()
{
    local window
    for window in $(xwininfo -root -children | awk '/\("pcmanfm" "Pcmanfm"\)/ {print $1}'); do
        xprop -id "$window" _NET_WM_PID 2>/dev/null | awk '{print $3}'
    done | sort -u
}

# desktop_windows_cover_both: whether a desktop window of pcmanfm covers each monitor.
desktop_windows_cover_both()
{
    [ "$(xwininfo -root -children | grep -c "(\"pcmanfm\" \"Pcmanfm\")  ${half}x$height")" -eq 2 ]
}

# start_desktop: the session's pcmanfm draws the desktop on both monitors (DESKTOP_PID).
start_desktop()
{
    pcmanfm --desktop --profile LXDE >/dev/null 2>&1 &
    DESKTOP_PID=$!
    OWNED_PIDS+=("$DESKTOP_PID")
    WAIT_INTERVAL=0.2 wait_for 30 "pcmanfm did not cover both monitors" desktop_windows_cover_both
}

# stop_desktop: pcmanfm ends as at the end of a session (it saves its settings on SIGTERM).
stop_desktop()
{
    kill -TERM "$DESKTOP_PID"
    wait_for "$WAIT_LIMIT" "pcmanfm did not end on SIGTERM" none_running "$DESKTOP_PID"
    wait "$DESKTOP_PID" 2>/dev/null || true
}

# monitor_shows POINT '#RRGGBB': whether the monitor shows the colour at POINT; else what it shows.
monitor_shows()
{
    local got
    got=$(root_pixels "$1")
    close_colour "$got" "$(rgb_of "$2")" || {
        echo "($got)"
        return 1
    }
}

# wait_monitor NAME POINT '#RRGGBB': waits until the monitor shows the colour at POINT.
wait_monitor()
{
    WAIT_INTERVAL=0.2 wait_for 30 "the $1 monitor does not show ($(rgb_of "$3"))" \
        monitor_shows "$2" "$3"
}

# expect_desktop_kept: the desktop windows on both monitors are still the session's pcmanfm's.
expect_desktop_kept()
{
    desktop_windows_cover_both || fail "pcmanfm's desktop windows no longer cover both monitors"
    [ "$(desktop_pids)" = "$DESKTOP_PID" ] ||
        fail "the desktop is drawn by '$(desktop_pids)', not by the session's pcmanfm $DESKTOP_PID"
}

start_desktop

note "a change: the first monitor shows the picture, the second keeps its own"
yellow=$(make_folder yellow)
# Written into pcmanfm's settings files, a name must come back exactly as it is. (No backslash:
# pcmanfm writes its own file without escaping one, and then reads "\s" there as a blank.)
name='pic ä #1.bmp'
make_picture "$yellow/$name" '#ffff00'
expect_change_failure "two monitors" "only the first of 2 monitors" "$yellow"
wait_monitor left "$left" '#ffff00'
monitor_shows "$right" '#ffff00' >/dev/null &&
    fail "the second monitor shows the picture, yet the box said it does not"
expect_desktop_kept
# names_picture N: whether monitor N's settings name the picture (pcmanfm saves the first
# monitor's a moment after it took the picture).
names_picture()
{
    grep -qxF "wallpaper=$yellow/$name" "$HOME/.config/pcmanfm/LXDE/desktop-items-$1.conf"
}
for monitor in 0 1; do
    wait_for "$WAIT_LIMIT" "monitor $monitor's settings do not name the picture" \
        names_picture "$monitor"
done

note "the next start of the desktop shows the picture on both monitors"
stop_desktop
start_desktop
wait_monitor left "$left" '#ffff00'
wait_monitor right "$right" '#ffff00'

note "a stalled pcmanfm: the box; resumed, it still draws its desktop and shows the picture"
blue=$(make_folder blue)
make_picture "$blue/blue.bmp" '#0000ff'
kill -STOP "$DESKTOP_PID"
expect_change_failure "stalled pcmanfm" "did not take the picture within 5000 ms" "$blue"
monitor_shows "$left" '#ffff00' || fail "the stalled pcmanfm changed the first monitor"
kill -CONT "$DESKTOP_PID"
# pcmanfm carries out what was sent to it; nothing of the change takes its desktop away.
wait_monitor left "$left" '#0000ff'
expect_desktop_kept
note "passed"
