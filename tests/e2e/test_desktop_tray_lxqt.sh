#!/usr/bin/env bash
# The tray icon in LXQt's panel (lxqt-panel 1.2 with its status notifier, which is its own
# StatusNotifierWatcher, and its XEmbed tray): one icon whether the program starts before the
# panel or the panel restarts under it, and a tooltip that shows the countdown in its title,
# the only part LXQt shows. On a private session bus, with a window manager.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v lxqt-panel >/dev/null || skip "lxqt-panel is not installed (scripts/setup.sh test)"

pictures=$(make_folder pictures)
make_picture "$pictures/plum.jpg" '#dda0dd'

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb
readonly PANEL_HEIGHT=40
# A panel along the top edge with the status notifier and the XEmbed tray side by side.
mkdir -p "$XDG_CONFIG_HOME/lxqt"
cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<CONF
panels=panel1

[panel1]
plugins=statusnotifier,tray
position=Top
panelSize=$PANEL_HEIGHT
desktop=0

[statusnotifier]
type=statusnotifier

[tray]
type=tray
CONF

start_session_bus
start_window_manager

# panel_logo: the box "X Y W H" of the logo in the panel; else the end of the panel's log.
panel_logo()
{
    xwd -root -silent | convert xwd:- "$TEST_ROOT/screen.png"
    logo_in "$TEST_ROOT/screen.png" 0 0 "$(screen_size | cut -d' ' -f1)" "$PANEL_HEIGHT" | grep . ||
        { tail -n 3 "$TEST_ROOT/panel.log" && false; }
}

# expect_one_icon WHAT: the watcher lists the item, the panel draws the logo, and no XEmbed icon
# of the program shows beside it, then or a little later.
expect_one_icon()
{
    local box w h
    wait_program_item 20 >/dev/null
    box=$(WAIT_INTERVAL=0.2 wait_for 20 "$1: the panel shows no logo" panel_logo)
    wait_for "$WAIT_LIMIT" "$1: the panel shows the XEmbed icon beside the item" no_xembed_icon
    for _ in $(seq 10); do
        sleep 0.3
        [ -z "$(xembed_icons)" ] || fail "$1: an XEmbed icon beside the item: $(xembed_icons)"
    done
    # The logo's colours fill a box about twice as wide as high; two logos side by side, one
    # more than four times.
    box=$(panel_logo) || fail "$1: the logo left the panel"
    read -r _ _ w h <<<"$box"
    [ "$w" -le $((h * 3)) ] || fail "$1: more than one logo in the panel, at $box"
    note "$1: one icon, the item, at $box"
}

note "the program started before the panel: one icon once the panel runs"
start_zelk -t 3600 -f "$pictures"
wait_window Zelk >/dev/null
start_panel lxqt-panel
expect_one_icon "started before the panel"

note "the tooltip's title, all LXQt shows of it, holds the countdown"
item=$(program_item)
# countdown_in_title: whether the item's tooltip title reads "Zelk", a line break, the time.
countdown_in_title()
{
    local tip
    tip=$(item_property "$item" ToolTip)
    grep -qE "'Zelk\\\\n[0-9]+:[0-9]+', ''\)" <<<"$tip" || { echo "$tip" && false; }
}
wait_for "$WAIT_LIMIT" "the tooltip's title holds no countdown" countdown_in_title

note "the panel restarts under the running program: one icon again"
stop_panel
start_panel lxqt-panel
expect_one_icon "after the panel's restart"

kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
note "passed"
