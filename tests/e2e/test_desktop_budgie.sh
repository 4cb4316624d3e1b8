#!/usr/bin/env bash
# Budgie: its window manager budgie-wm draws GNOME's background setting, but shows nothing (or
# its default picture) for a picture whose path holds '#' or '%', whatever form the setting
# takes. A change to such a picture is a failure that leaves the setting and the screen as they
# were; any other name shows.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v budgie-wm >/dev/null || fail "budgie-wm is not installed (scripts/setup.sh test)"

export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus
export NO_AT_BRIDGE=1 XDG_CURRENT_DESKTOP=Budgie:GNOME
unset GSETTINGS_BACKEND
readonly SCREENSHOT=org.buddiesofbudgie.BudgieScreenshot

# No GPU here: Mesa draws in software.
LIBGL_ALWAYS_SOFTWARE=1 budgie-wm --x11 --replace >"$TEST_ROOT/budgie-wm.log" 2>&1 &
OWNED_PIDS+=("$!")
wait_for 30 "budgie-wm did not offer its screenshots" bus_name_owner "$SCREENSHOT"

read -r width height < <(screen_size)

# screen_colour: "R,G,B" of the middle of the screen as budgie-wm draws it (the root window
# does not show what a compositing manager draws).
screen_colour()
{
    local shot=$TEST_ROOT/shot.png x=$((width / 2)) y=$((height / 2))
    rm -f "$shot"
    gdbus call --session --dest "$SCREENSHOT" --object-path /org/buddiesofbudgie/Screenshot \
        --method "$SCREENSHOT.Screenshot" false false "$shot" >/dev/null 2>&1 || return 1
    convert "$shot" -format \
        "%[fx:int(255*p{$x,$y}.r+0.5)],%[fx:int(255*p{$x,$y}.g+0.5)],%[fx:int(255*p{$x,$y}.b+0.5)]" info:
}

# shows '#RRGGBB': whether budgie-wm draws that colour in the middle; else what it draws.
shows()
{
    local got
    got=$(screen_colour) || return 1
    close_colour "$got" "$(rgb_of "$1")" || { echo "($got)" && false; }
}

picture_uri() { gsettings get org.gnome.desktop.background picture-uri; }

note "a name budgie-wm can show: it draws the picture"
plain=$(make_folder "plain ä ?")
make_picture "$plain/picture.jpg" '#ffff00'
started=$(date +%s%N)
run_zelk -e -l -f "$plain"
expect_exit_code 0 "zelk -e -l -f $plain"
WAIT_INTERVAL=0.2 wait_for 20 "budgie-wm does not draw the picture" shows '#ffff00'
note "the picture was on screen $((($(date +%s%N) - started) / 1000000)) ms after the start"
before=$(picture_uri)

for name in 'a #1' '100%'; do
    note "a path with '${name//[^#%]/}': the box, and the setting and the screen stay"
    folder=$(make_folder "$name")
    make_picture "$folder/picture.jpg" '#0000ff'
    expect_change_failure "'$name'" "path holds one of #%" "$folder"
    [ "$(picture_uri)" = "$before" ] || fail "picture-uri changed to $(picture_uri)"
    # budgie-wm fades the answered box out over the middle of the screen for a moment (seen
    # under load: (253,253,45), the box's grey at a fifth over the yellow).
    WAIT_INTERVAL=0.2 wait_for 5 "budgie-wm no longer draws the earlier picture" shows '#ffff00'
done
note "passed"
