#!/usr/bin/env bash
# LXQt whose desktop shows no picture (wallpaper mode "none", pcmanfm-qt's own fall-back): a
# change makes the picture show, but pcmanfm-qt 1.2 keeps and saves its mode "none", so the
# change is reported as not kept. A mode the user chose stays, and the picture stays through a
# restart of the desktop.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v pcmanfm-qt >/dev/null || fail "pcmanfm-qt is not installed (scripts/setup.sh test)"

export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus
export NO_AT_BRIDGE=1 XDG_CURRENT_DESKTOP=LXQt QT_QPA_PLATFORM=xcb

profile=$HOME/.config/pcmanfm-qt/lxqt
mkdir -p "$profile"
printf '[Desktop]\nBgColor=#000000\nWallpaperMode=none\n' >"$profile/settings.conf"

read -r width height < <(screen_size)

# start_desktop: pcmanfm-qt draws the desktop with the profile's settings as they are now.
start_desktop()
{
    pcmanfm-qt --desktop --profile=lxqt >/dev/null 2>&1 &
    DESKTOP_PID=$!
    OWNED_PIDS+=("$DESKTOP_PID")
    WAIT_INTERVAL=0.2 wait_for 30 "pcmanfm-qt did not draw its desktop" desktop_window
}

# desktop_window: whether a desktop window of pcmanfm-qt covers the screen.
desktop_window()
{
    xwininfo -root -children | grep -q "(\"pcmanfm-qt\" \"pcmanfm-qt\")  ${width}x$height"
}

# wait_colour '#RRGGBB' [X,Y]: waits until the screen shows that colour there (default: centre).
wait_colour()
{
    local point=${2:-$((width / 2)),$((height / 2))}
    WAIT_INTERVAL=0.2 wait_for 20 "the desktop does not show ($(rgb_of "$1")) at $point" \
        root_shows "$1" "$point"
}

# saved_mode: the wallpaper mode pcmanfm-qt saved in the profile.
saved_mode() { sed -n 's/^WallpaperMode=//p' "$profile/settings.conf"; }

start_desktop
note "mode none: the picture is shown, filling the screen, and the box says it is not kept"
pictures=$(make_folder yellow)
make_picture "$pictures/yellow.bmp" '#ffff00'
expect_change_failure "mode none" "saved mode none" "$pictures"
wait_colour '#ffff00'
wait_colour '#ffff00' 2,2
# What the box reports is what the next start of the desktop reads.
[ "$(saved_mode)" = none ] || fail "pcmanfm-qt saved mode '$(saved_mode)', yet the box said none"

note "a mode the user chose is kept: fit leaves the background colour above and below"
# As after the preferences dialog: the chosen mode in the file and in the running desktop.
kill -KILL "$DESKTOP_PID" # before it saves its own settings over the file
wait "$DESKTOP_PID" 2>/dev/null || true
printf '[Desktop]\nBgColor=#000000\nWallpaperMode=fit\n' >"$profile/settings.conf"
start_desktop
pictures=$(make_folder wide)
make_picture "$pictures/wide.bmp" '#0000ff' 400x100
run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l -f $pictures"
wait_colour '#0000ff'
wait_colour '#000000' $((width / 2)),2

note "the next start of the desktop shows the picture again"
kill -TERM "$DESKTOP_PID" # it saves its settings as it ends
wait_for "$WAIT_LIMIT" "pcmanfm-qt did not end on SIGTERM" none_running "$DESKTOP_PID"
wait "$DESKTOP_PID" 2>/dev/null || true
start_desktop
wait_colour '#0000ff'
wait_colour '#000000' $((width / 2)),2
note "passed"
