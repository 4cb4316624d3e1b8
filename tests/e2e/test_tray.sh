#!/usr/bin/env bash
# The tray icon with a real tray (trayer, a panel, and wmsystemtray, a tray window of its own as
# stalonetray's): -m starts hidden with the icon docked, a double click shows the window, the
# icon's menu ends the program. Without a tray, -m minimises instead.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

pictures=$(make_folder pictures)
make_picture "$pictures/silver.jpg" '#c0c0c0'

note "no tray: -m leaves the window minimised, not hidden"
start_zelk -m -f "$pictures"
frame=$(wait_window Zelk)
xprop -id "$frame" WM_HINTS | grep -q 'Initial state is Iconic State' ||
    fail "the window is not iconic: $(xprop -id "$frame" WM_HINTS _NET_WM_STATE)"
send_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X in the minimised window"

# logo_on_screen WINDOW: the box "X Y W H" of the logo as the screen shows it inside the window.
logo_on_screen()
{
    local x y w h
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4}
        /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2}
        END {print x, y, w, h}')
    xwd -root -silent | convert xwd:- "$TEST_ROOT/screen.png"
    python3 -I "$E2E_DIR/find_logo.py" "$TEST_ROOT/screen.png" "$x" "$y" "$w" "$h"
}

for host in trayer wmsystemtray; do
    note "with a tray ($host): -m starts hidden, the icon docked"
    start_tray "$host"
    start_zelk -m -f "$pictures"
    icon=$(wait_tray_icon)
    # The icon docks from the running event loop, so start-up is over and the window stays
    # hidden.
    for w in $(windows_titled --all Zelk); do
        ! is_viewable "$w" || fail "the main window $w is shown despite -m"
    done
    wait_for "$WAIT_LIMIT" "the screen shows no logo where $host docked the icon" \
        logo_on_screen "$icon" >/dev/null

    note "a double click on the icon shows the window"
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 60 1
    frame=$(wait_window Zelk)
    expect_setting Last LastFolder "$pictures"

    note "the icon's menu: its last item (B&eenden) ends the program"
    before=$(program_windows)
    xdotool mousemove --window "$icon" 8 8 click 3
    wait_new_program_window "$before" >/dev/null
    # The open menu holds the keyboard: Up selects its last item, Return runs it.
    xdotool key Up Return
    wait_zelk_exit
    expect_exit_code 0 "B&eenden in the tray menu"
    stop_tray
done
note "passed"
