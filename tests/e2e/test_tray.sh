#!/usr/bin/env bash
# The tray icon with a real tray (trayer): -m starts hidden with the icon docked, a double click
# shows the window, the icon's menu ends the program. Without a tray, -m minimises instead.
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

note "with a tray: -m starts hidden, the icon docked"
start_tray
start_zelk -m -f "$pictures"
icon=$(wait_tray_icon)
# The icon docks from the running event loop, so start-up is over and the window stays hidden.
for w in $(windows_titled --all Zelk); do
    ! is_viewable "$w" || fail "the main window $w is shown despite -m"
done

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
note "passed"
