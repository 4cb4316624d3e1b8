#!/usr/bin/env bash
# The tray icon in MATE's panel (mate-panel with its notification area, which hosts
# StatusNotifierItems and XEmbed icons alike): -m starts hidden with one icon, the item, in the
# panel; a click shows the window and the next hides it; with the timer running no tooltip comes
# up over the icon's open menu, and the menu's last line ends the program. On a private session
# bus, with real clicks and the screen read back.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v mate-panel >/dev/null || fail "mate-panel is not installed (scripts/setup.sh test)"
readonly PANEL_HEIGHT=30 # the default top panel, 24 px high

pictures=$(make_folder pictures)
make_picture "$pictures/navy.jpg" '#000080'

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
start_session_bus
start_window_manager

note "mate-panel with its default layout"
start_panel mate-panel
WAIT_INTERVAL=0.5 wait_for 30 "the panel brought no StatusNotifierWatcher" watcher_up

note "-m: the window starts hidden, one icon in the panel, the item"
start_zelk -m -t 3600 -f "$pictures"
item=$(wait_program_item "$WAIT_LIMIT")
read -r icon_x icon_y < <(WAIT_INTERVAL=0.5 wait_for "$WAIT_LIMIT" "the panel shows no logo" \
    top_logo_centre "$PANEL_HEIGHT")
wait_for "$WAIT_LIMIT" "the panel shows the XEmbed icon beside the item" no_xembed_icon
[ -z "$(windows_titled Zelk)" ] || fail "the window is shown despite -m"

note "a click on the icon shows the window, the next one hides it"
xdotool mousemove "$icon_x" "$icon_y" click 1
frame=$(wait_window Zelk)
sleep "$PAST_DOUBLE_CLICK" # a click of its own, not the second of a double click
xdotool mousemove "$icon_x" "$icon_y" click 1
wait_gone "$frame" || fail "the second click on the icon did not hide the window"

note "with the timer running, no tooltip comes up over the icon's open menu"
sleep "$PAST_DOUBLE_CLICK"
between_ticks "$item"
xdotool mousemove "$icon_x" "$icon_y" click 3 # the pointer stays on the icon
expect_no_tooltip_over_menu 5

note "the icon's menu: its last line (B&eenden) ends the program"
# The open menu holds the keyboard: Up selects its last line, Return chooses it.
xdotool key Up Return
wait_zelk_exit
expect_exit_code 0 "B&eenden in the panel's menu"
note "passed"
