#!/usr/bin/env bash
# The tray icon in XFCE's panel (xfce4-panel 4.18 with its status tray, which shows
# StatusNotifierItems): the icon appears once the panel starts, also after the program; a click
# on it shows and hides the window; its menu ends the program; a restarted panel shows it again,
# and only once. All on a private session bus, with real clicks and keys.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v xfce4-panel >/dev/null || skip "xfce4-panel is not installed (scripts/setup.sh test)"

pictures=$(make_folder pictures)
make_picture "$pictures/slate.jpg" '#708090'
make_picture "$pictures/tan.jpg" '#d2b48c'

# A panel 40 px high along the top edge, holding nothing but the status tray.
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
panel_config=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
mkdir -p "$panel_config"
cp "$E2E_DIR/xfce4-panel.xml" "$panel_config/"
readonly PANEL_HEIGHT=40

start_session_bus
# GTK's accessibility bridge would start a bus of its own.
export NO_AT_BRIDGE=1

note "a window manager (openbox), as on a desktop"
openbox --sm-disable >"$TEST_ROOT/openbox.log" 2>&1 &
SESSION_PIDS+=($!)
wait_for "$WAIT_LIMIT" "openbox did not start" window_manager_running

# panel_logo_centre: the centre "X Y" of the logo in the panel; else the end of the panel's log.
panel_logo_centre()
{
    local box x y w h
    xwd -root -silent | convert xwd:- "$TEST_ROOT/screen.png"
    box=$(logo_in "$TEST_ROOT/screen.png" 0 0 "$(screen_size | cut -d' ' -f1)" "$PANEL_HEIGHT")
    [ -n "$box" ] || { tail -n 3 "$TEST_ROOT/panel.log" && return 1; }
    read -r x y w h <<<"$box"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# wait_logo_in_panel: waits until the panel draws the logo; prints the centre "X Y" of it.
wait_logo_in_panel()
{
    WAIT_INTERVAL=0.2 wait_for "$WAIT_LIMIT" "the panel shows no logo" panel_logo_centre
}

# frames_shown: the main windows on screen.
frames_shown() { windows_titled Zelk; }

note "started before the panel: the window shows, and the icon appears once the panel runs"
start_zelk -f "$pictures"
frame=$(wait_window Zelk)
start_panel xfce4-panel
item=$(wait_program_item 20)
centre=$(wait_logo_in_panel)
read -r icon_x icon_y <<<"$centre"
note "the item $item is drawn at $icon_x,$icon_y"
[ -z "$(xembed_icons)" ] || fail "the panel shows the XEmbed icon as well: $(xembed_icons)"

note "the title, the tooltip and the pictures the item offers"
item_property "$item" Title | grep -qx "(<'Zelk'>,)" || fail "title: $(item_property "$item" Title)"
item_property "$item" ToolTip | grep -q "'Zelk'" || fail "tooltip: $(item_property "$item" ToolTip)"
sizes=$(item_property "$item" IconPixmap | grep -oE '\(([0-9]+), \1, ' | grep -oE '[0-9]+' |
    uniq | tr '\n' ' ')
[ "$sizes" = "16 32 64 " ] || fail "icon pictures of sizes: $sizes"

note "a click on the icon hides the window, a second one shows it again"
xdotool mousemove "$icon_x" "$icon_y" click 1
wait_gone "$frame" || fail "the click on the icon did not hide the window"
sleep "$PAST_DOUBLE_CLICK" # a second click of its own, not the second of a double click
xdotool mousemove "$icon_x" "$icon_y" click 1
frame=$(wait_window Zelk)

# double_click_icon: a person's double click on the icon, its clicks half the double-click time
# apart (the panel calls Activate for each).
double_click_icon()
{
    sleep "$PAST_DOUBLE_CLICK"
    xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay $((DOUBLE_CLICK_MILLIS / 2)) 1
}
note "a double click on the icon hides the window once, the next one shows it once"
double_click_icon
wait_gone "$frame" || fail "the double click on the icon did not hide the window"
sleep "$PAST_DOUBLE_CLICK"
not_viewable "$frame" || fail "the double click hid the window and showed it again"
double_click_icon
frame=$(wait_window Zelk)
sleep "$PAST_DOUBLE_CLICK"
is_viewable "$frame" || fail "the double click showed the window and hid it again"

note "a change names the picture in the tooltip"
xdotool mousemove --window "$frame" 10 10 # away from the icon
send_keys "$frame" alt+Return
title=$(wait_title "$frame" '^Zelk << ')
# tooltip_names TITLE: whether the item's tooltip holds the title; else prints the tooltip.
tooltip_names()
{
    local tip
    tip=$(item_property "$item" ToolTip)
    grep -qF "'$1'" <<<"$tip" || { echo "$tip" && false; }
}
wait_for "$WAIT_LIMIT" "the tooltip does not name the picture after the change" \
    tooltip_names "$title"

note "a restarted panel shows the icon again, and only once"
stop_panel
start_panel xfce4-panel
item=$(wait_program_item 20)
centre=$(wait_logo_in_panel)
read -r icon_x icon_y <<<"$centre"
# The XEmbed tray of the new panel may take the icon for the moment before its watcher is up.
wait_for "$WAIT_LIMIT" "the panel shows the XEmbed icon beside the item" no_xembed_icon

# open_panel_menu: a right click on the icon; returns once the panel's menu is open.
open_panel_menu()
{
    local before
    before=$(visible_windows)
    xdotool mousemove "$icon_x" "$icon_y" click 3
    wait_for "$WAIT_LIMIT" "no menu opened on the icon" new_visible_window "$before" >/dev/null
}

# visible_windows: the visible windows, sorted.
visible_windows() { xdotool search --onlyvisible --name '.*' 2>/dev/null | sort; }

# new_visible_window BEFORE: a visible window that is not in BEFORE (a visible_windows list).
new_visible_window() { comm -13 <(echo "$1") <(visible_windows) | grep .; }

note "the icon's menu: its first line (Über) opens the About dialog"
open_panel_menu
# The open menu holds the keyboard: Down selects its first line, Return chooses it.
xdotool key Down Return
about=$(wait_window Info)
xdotool windowactivate --sync "$about" key alt+F4
wait_gone "$about" || fail "the About dialog did not close on Alt+F4"

note "a host without a menu of its own asks for it with ContextMenu: the tray's menu opens"
before=$(program_windows)
gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
    --method org.kde.StatusNotifierItem.ContextMenu "$icon_x" "$icon_y" >/dev/null
menu=$(wait_new_program_window "$before")
xdotool key Escape
wait_gone "$menu" || fail "the tray's menu did not close on Escape"

note "the icon's menu: its last line (B&eenden) ends the program with 0"
open_panel_menu
# Up selects the menu's last line.
xdotool key Up Return
wait_zelk_exit
expect_exit_code 0 "B&eenden in the panel's menu"

note "a watcher that hangs while the program starts: one icon, the item, once it answers"
watcher_pid=$(bus_name_pid org.kde.StatusNotifierWatcher)
[ -n "$watcher_pid" ] || fail "no process owns the panel's watcher"
kill -STOP "$watcher_pid"
start_zelk -m -t 3600 -f "$pictures"
sleep 2
kill -CONT "$watcher_pid"
item=$(wait_program_item)
wait_logo_in_panel >/dev/null
wait_for "$WAIT_LIMIT" "the panel shows the XEmbed icon beside the item" no_xembed_icon
for _ in $(seq 10); do
    sleep 0.3
    [ -z "$(xembed_icons)" ] || fail "the XEmbed icon came back beside the item: $(xembed_icons)"
done
[ "$(program_item)" = "$item" ] || fail "the item left the watcher: $(watcher_items)"
[ -z "$(frames_shown)" ] || fail "the window is shown despite -m"

note "with the timer running, no tooltip comes up over the icon's open menu"
centre=$(wait_logo_in_panel)
read -r icon_x icon_y <<<"$centre"
# A person's right click: the pointer stays on the icon, under which the panel opens the menu.
# The panel shows the icon's tooltip again at each new one (after its delay) while the pointer
# is over the icon. The menu stays open longer than a person needs to choose a line.
between_ticks "$item"
open_panel_menu
expect_no_tooltip_over_menu 18
windows_of_type POPUP_MENU >/dev/null || fail "the panel's menu closed by itself"

note "the menu closed with Escape, the tooltip over the icon counts down again"
xdotool key Escape
tip=$(wait_for "$WAIT_LIMIT" "no tooltip over the icon after the menu closed" \
    windows_of_type TOOLTIP)
# tooltip_picture: the tooltip's pixels, as a checksum.
tooltip_picture() { xwd -silent -id "$tip" | md5sum; }
shown=$(tooltip_picture) || fail "the tooltip went at once"
sleep 1.5 # past the next second of the countdown
now=$(tooltip_picture) || fail "the tooltip went while the pointer stayed on the icon"
[ "$now" != "$shown" ] || fail "the tooltip stands still after the menu closed"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"

note "-m with the panel running: the window stays hidden and a click shows it"
start_zelk -m -f "$pictures"
item=$(wait_program_item)
centre=$(wait_logo_in_panel)
read -r icon_x icon_y <<<"$centre"
[ -z "$(frames_shown)" ] || fail "the window is shown despite -m"
xdotool mousemove "$icon_x" "$icon_y" click 1
frame=$(wait_window Zelk)

note "any peer may flood the item with calls: one menu opens at most, the program stays itself"
# Each menu runs a loop of its own, in which the next call would open the next menu, and so on
# (its windows, mapped or not, pile up until the menus close).
all_program_windows() { xdotool search --classname '^zelk$' 2>/dev/null | sort || true; }
before=$(all_program_windows)
callers=()
for _ in $(seq 400); do
    dbus-send --session --type=method_call --dest="$item" /StatusNotifierItem \
        org.kde.StatusNotifierItem.ContextMenu "int32:$icon_x" "int32:$icon_y" &
    callers+=("$!")
done
for caller in "${callers[@]}"; do
    wait "$caller" || fail "dbus-send could not call the item"
done
sleep 1
kill -0 "$ZELK_PID" 2>/dev/null || fail "the program did not survive the flood"
made=$(comm -13 <(echo "$before") <(all_program_windows) | grep -c . || true)
# One menu is a window and its GTK helper; a second menu would make it four.
[ "$made" -le 3 ] || fail "$made windows were made for the flood: more than one menu"
# Closed, the menu stays closed: the calls that came while it was open were dropped, not kept
# to open the next one.
xdotool key Escape
sleep 1
for w in $(comm -13 <(echo "$before") <(program_windows || true)); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Zelk ] ||
        fail "a menu is open after Escape: the flood's calls were kept for later"
done

note "the session bus ends (a session's end, a crash): the program goes on without its item"
stop_tree "$SESSION_BUS_PID"
for _ in 1 2; do
    # Two changes, each a round through the program's event loop after the bus is gone.
    old_title=$(xdotool getwindowname "$frame" 2>/dev/null) ||
        fail "the window went with the session bus"
    send_keys "$frame" alt+Return
    wait_new_title "$frame" "$old_title" >/dev/null
done
kill -0 "$ZELK_PID" 2>/dev/null || fail "the program ended with the session bus"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
note "passed"
