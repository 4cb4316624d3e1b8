#!/usr/bin/env bash
# LXDE on two monitors: pcmanfm draws one desktop window per monitor, and a change shows the
# picture on both, again and again.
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

# The program starts the desktop anew; that pcmanfm is ended with the test as well.
stop_desktops()
{
    local pid
    for pid in $(desktop_pids); do kill -KILL "$pid" 2>/dev/null || true; done
}
trap 'stop_desktops; stop_session; cleanup' EXIT

# desktop_windows_cover_both: whether a desktop window of pcmanfm covers each monitor.
desktop_windows_cover_both()
{
    [ "$(xwininfo -root -children | grep -c "(\"pcmanfm\" \"Pcmanfm\")  ${half}x$height")" -eq 2 ]
}

# wait_desktop_windows: both monitors are covered by a desktop window of pcmanfm.
wait_desktop_windows()
{
    WAIT_INTERVAL=0.2 wait_for 30 "pcmanfm did not cover both monitors" desktop_windows_cover_both
}

# monitors_show '#RRGGBB': whether the middle of each monitor shows the colour; else what they
# show.
monitors_show()
{
    local want got
    want=$(rgb_of "$1")
    got=$(root_pixels "$left" "$right" | paste -sd ' ')
    # shellcheck disable=SC2086 # two colours, one per monitor
    set -- $got
    if ! close_colour "$1" "$want" || ! close_colour "$2" "$want"; then
        echo "($1) and ($2)"
        return 1
    fi
}

# wait_both_monitors '#RRGGBB': waits until the middle of each monitor shows the colour.
wait_both_monitors()
{
    WAIT_INTERVAL=0.2 wait_for 30 "the monitors do not show ($(rgb_of "$1"))" monitors_show "$1"
}

pcmanfm --desktop --profile LXDE >/dev/null 2>&1 &
OWNED_PIDS+=("$!")
wait_desktop_windows

# change_to '#RRGGBB' [NAME]: one change with -e to a picture of that colour, shown on both
# monitors.
change_to()
{
    local colour=$1 name=${2:-picture.bmp} folder monitor
    folder=$(make_folder "pictures${colour#\#}")
    make_picture "$folder/$name" "$colour"
    run_zelk -e -l -f "$folder"
    expect_exit_code 0 "zelk -e -l -f $folder"
    wait_desktop_windows
    wait_both_monitors "$colour"
    for monitor in 0 1; do
        grep -qF "wallpaper=$folder/${name//\\/\\\\}" \
            "$HOME/.config/pcmanfm/LXDE/desktop-items-$monitor.conf" ||
            fail "monitor $monitor's settings do not name the picture"
    done
}

note "two changes in a row: both monitors show each picture"
change_to '#ffff00'
# Written into pcmanfm's settings files, a name must come back exactly as it is.
change_to '#0000ff' 'back\slash ä #1.bmp'

note "with a file manager window open, the same pcmanfm builds its desktop again"
pcmanfm "$TEST_ROOT" >/dev/null 2>&1 # handed to the running instance, which opens a window
# file_manager_window: whether pcmanfm shows a window besides its desktop windows.
file_manager_window()
{
    xwininfo -root -children | grep -v "${half}x$height" |
        grep -q '("pcmanfm" "Pcmanfm")  [0-9]*x[0-9]*+[0-9]*+[0-9]*'
}
WAIT_INTERVAL=0.2 wait_for "$WAIT_LIMIT" "pcmanfm opened no window" file_manager_window
before=$(desktop_pids)
change_to '#00ff00'
[ "$(desktop_pids)" = "$before" ] || fail "pcmanfm $before ended; the desktop is now drawn by $(desktop_pids)"
note "passed"
