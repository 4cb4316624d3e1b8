#!/usr/bin/env bash
# Clicks on the tray icon (trayer) under a window manager: a single click changes nothing, a
# double click hides or shows the main window exactly once, and a second one brings it back.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

pictures=$(make_folder pictures)
make_picture "$pictures/oliv.jpg" '#808000'

start_window_manager
start_tray
start_zelk -f "$pictures"
frame=$(wait_window Zelk)
icon=$(wait_tray_icon)
read -r icon_w icon_h < <(xwininfo -id "$icon" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')

# click_icon COUNT: clicks the icon's middle COUNT times in quick succession (XTest).
click_icon()
{
    local delay=$((DOUBLE_CLICK_MILLIS / 6))
    xdotool mousemove --window "$icon" $((icon_w / 2)) $((icon_h / 2)) \
        click --repeat "$1" --delay "$delay" 1 || fail "could not click the tray icon"
}

frame_state()
{
    if is_viewable "$frame"; then echo shown; else echo hidden; fi
}

frame_is() { [ "$(frame_state)" = "$1" ]; }

# expect_frame_stays shown|hidden WHAT: the main window is in that state, and still is once
# the double-click time has passed (a late second toggle would show here).
expect_frame_stays()
{
    local want=$1 what=$2
    wait_for "$WAIT_LIMIT" "$what: the main window is not $want" frame_is "$want"
    sleep "$PAST_DOUBLE_CLICK"
    [ "$(frame_state)" = "$want" ] || fail "$what: the main window did not stay $want"
}

note "a single click changes nothing"
click_icon 1
expect_frame_stays shown "a single click"

note "two single clicks further apart than the double-click time change nothing"
click_icon 1
sleep "$PAST_DOUBLE_CLICK"
click_icon 1
expect_frame_stays shown "two lone clicks"

note "a double click hides the window, once"
click_icon 2
expect_frame_stays hidden "a double click"

note "a single click on the hidden window's icon changes nothing"
click_icon 1
expect_frame_stays hidden "a single click while hidden"

note "another double click shows it again"
click_icon 2
expect_frame_stays shown "the second double click"

press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X"
note "passed"
