# Helpers for the tests that run the program inside a real desktop session: the
# StatusNotifierItem watcher on the session bus (start_session_bus), headless sway, and the logo
# found on the screen. Sourced after lib.sh.
# shellcheck shell=bash

# bus_name_owner NAME: the unique name that owns NAME on the session bus, or nothing.
bus_name_owner()
{
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetNameOwner "$1" 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p"
}

# bus_name_unowned NAME: whether no one owns the name on the session bus.
bus_name_unowned() { [ -z "$(bus_name_owner "$1")" ]; }

# start_panel COMMAND...: a panel that holds the StatusNotifierWatcher, its output in
# TEST_ROOT/panel.log; PANEL_PID is its process, ended with the session.
start_panel()
{
    "$@" >"$TEST_ROOT/panel.log" 2>&1 &
    PANEL_PID=$!
    SESSION_PIDS+=("$PANEL_PID")
}

# watcher_up: whether a StatusNotifierWatcher is on the session bus.
watcher_up() { ! bus_name_unowned org.kde.StatusNotifierWatcher; }

# stop_panel: ends the panel of start_panel; returns once its watcher has left the bus.
stop_panel()
{
    stop_tree "$PANEL_PID"
    wait_for "$WAIT_LIMIT" "the panel's watcher stayed on the bus" \
        bus_name_unowned org.kde.StatusNotifierWatcher
}

# watcher_items: the items registered with the StatusNotifierWatcher, one a line.
watcher_items()
{
    gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null |
        { grep -o "'[^']*'" || true; } | tr -d "'"
}

# bus_name_pid NAME: the process that owns the name on the session bus.
bus_name_pid()
{
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$(bus_name_owner "$1")" \
        2>/dev/null | grep -oE '[0-9]+,' | tr -d ,
}

# program_item: the watcher's name for the program's item without the object path: its bus
# name (org.kde.StatusNotifierItem-PID-N), or its connection's unique name where it registered
# by path (GNOME's extension lists ":1.16@/StatusNotifierItem"); nothing while the watcher does
# not know it.
program_item()
{
    local entry name
    while read -r entry; do
        name=${entry%%[@/]*}
        case $name in
        "org.kde.StatusNotifierItem-$ZELK_PID-"[0-9]*) ;;
        :*) [ "$(bus_name_pid "$name")" = "$ZELK_PID" ] || continue ;;
        *) continue ;;
        esac
        echo "$name"
        return
    done < <(watcher_items)
}

# listed_program_item: the bus name of the program's item; else what the watcher lists.
listed_program_item()
{
    local item
    item=$(program_item)
    if [ -z "$item" ]; then
        watcher_items
        return 1
    fi
    echo "$item"
}

# wait_program_item [SECONDS]: waits until the watcher lists the program's item; prints its bus
# name.
wait_program_item()
{
    wait_for "${1:-$WAIT_LIMIT}" "the watcher lists no item of the program" listed_program_item
}

# item_property ITEM NAME: one property of the item, as gdbus prints it.
item_property()
{
    gdbus call --session --dest "$1" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$2"
}

# xembed_icons: the program's XEmbed icon windows that a tray in a panel along the top edge
# (PANEL_HEIGHT high) has docked and shows.
xembed_icons()
{
    local w
    for w in $(xwininfo -root -tree | awk '$2 == "\"zelk\":" {print $1}'); do
        [ "$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $4}')" -lt "$PANEL_HEIGHT" ] &&
            is_viewable "$w" && echo "$w"
    done
}
no_xembed_icon() { [ -z "$(xembed_icons)" ]; }

# windows_of_type TYPE: the windows on the screen of the type _NET_WM_WINDOW_TYPE_TYPE
# (POPUP_MENU, TOOLTIP), which a panel's menus and tooltips carry; false where there is none.
windows_of_type()
{
    local w found=()
    for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "= _NET_WM_WINDOW_TYPE_$1\$" &&
            is_viewable "$w"; then
            found+=("$w")
        fi
    done
    [ ${#found[@]} -gt 0 ] && echo "${found[*]}"
}

# logo_in PICTURE X Y W H: the box "X Y W H" of the logo inside the region, or nothing.
logo_in() { python3 -I "$E2E_DIR/find_logo.py" "$@" || true; }

# top_logo_centre HEIGHT: the centre "X Y" of the logo in the screen's top HEIGHT rows (a
# panel or bar along the top edge); false while it is not there.
top_logo_centre()
{
    local x y w h
    xwd -root -silent | convert xwd:- "$TEST_ROOT/screen.png"
    read -r x y w h < <(logo_in "$TEST_ROOT/screen.png" 0 0 "$(screen_size | cut -d' ' -f1)" \
        "$1") || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}

# between_ticks ITEM: returns a third of a second after the item's tooltip changed (the
# countdown's tick), so that a menu opened now is known to the item before the next tick. A new
# tooltip that a host is still fetching when its menu opens can come up over the menu before
# the item learns that it is open: the protocol has no way to take it back.
between_ticks()
{
    local first deadline=$((SECONDS + 3))
    first=$(item_property "$1" ToolTip)
    while [ "$(item_property "$1" ToolTip)" = "$first" ]; do
        [ $SECONDS -lt $deadline ] || fail "the item's tooltip did not change within 3 s: $first"
        sleep 0.05
    done
    sleep 0.3
}

# expect_no_tooltip_over_menu SECONDS: waits for the host's menu to open, then fails if a tooltip
# comes up while it stays open for SECONDS.
expect_no_tooltip_over_menu()
{
    local opened tip
    wait_for "$WAIT_LIMIT" "the host's menu is not on the screen" windows_of_type POPUP_MENU >/dev/null
    opened=$SECONDS
    while [ $((SECONDS - opened)) -lt "$1" ]; do
        sleep 0.5
        ! tip=$(windows_of_type TOOLTIP) ||
            fail "a tooltip ($tip) came up over the open menu after $((SECONDS - opened)) s"
    done
}

# start_system_bus_stand_in: a private bus in place of the system bus, exported as
# DBUS_SYSTEM_BUS_ADDRESS. GNOME Shell asks the system bus for logind, accounts and the like; a
# bus without those services answers that they are missing, as a minimal system does.
start_system_bus_stand_in()
{
    local address_file=$TEST_ROOT/system-bus-address deadline=$((SECONDS + WAIT_LIMIT))
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" \
        2>"$TEST_ROOT/system-bus.log" &
    SESSION_PIDS+=($!)
    until [ -s "$address_file" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the stand-in system bus did not start"
        sleep 0.05
    done
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$address_file")
    export DBUS_SYSTEM_BUS_ADDRESS
}

# ----------------------------------------------------------------------------- Wayland

# as_session_user: sets AS_SESSION_USER to the command prefix that runs a command as the user of
# a Wayland session: nobody when the test runs as root, since sway refuses to run as root;
# nothing otherwise. setpriv changes the user in place (runuser would stay in between as the
# parent, and signals must reach the program). Skips the test when root cannot become nobody.
as_session_user()
{
    AS_SESSION_USER=()
    [ "$(id -u)" -eq 0 ] || return 0
    AS_SESSION_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${AS_SESSION_USER[@]}" true 2>/dev/null ||
        skip "running as root and setpriv cannot become nobody"
}

# start_headless_sway RUNTIME CONFIG PREFIX...: sway with the configuration file, started
# through PREFIX (the session's user and environment, with XDG_RUNTIME_DIR=RUNTIME), its log
# beside RUNTIME in sway.log. Returns once it listens; sets SWAY_WAYLAND_DISPLAY (the socket's
# name in RUNTIME) and SWAYSOCK (not exported: the test chooses who sees it).
start_headless_sway()
{
    local runtime=$1 config=$2 sockets
    shift 2
    command -v sway >/dev/null || fail "sway is not installed (scripts/setup.sh test)"
    # No GPU and no input devices here: software drawing, and sway's own seat for the pointer.
    "$@" env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$config" >"${runtime%/*}/sway.log" 2>&1 &
    SESSION_PIDS+=("$!")
    sockets=$(wait_for 20 "sway did not start" sway_sockets "$runtime")
    # shellcheck disable=SC2034 # read by the caller
    read -r SWAY_WAYLAND_DISPLAY SWAYSOCK <<<"$sockets"
}

# sway_sockets RUNTIME: "WAYLAND_DISPLAY SWAYSOCK" once sway listens on both; else its log's end.
sway_sockets()
{
    local ipc wayland
    ipc=$(compgen -G "$1/sway-ipc.*.sock" | head -n 1)
    for wayland in "$1"/wayland-[0-9]*; do
        [ -S "$wayland" ] && [ -n "$ipc" ] && echo "${wayland##*/} $ipc" && return 0
    done
    tail -n 5 "${1%/*}/sway.log"
    return 1
}
