#!/usr/bin/env bash
# The program in a Wayland session: sway (headless) with waybar's tray, the program on GTK's
# Wayland backend. -m starts it hidden with its icon in waybar; a click on the icon (Activate,
# as waybar sends it) shows and hides the window, which keeps its fixed size; the About dialog
# and a box open and close there; the icon's menu ends the program. As an unprivileged user,
# since sway refuses to run as root.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

for tool in sway swaymsg waybar grim; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh test)"
done

pictures=$(make_folder pictures)
make_picture "$pictures/teal.jpg" '#008080'

# The whole session runs as one user: root runs it as nobody.
SESSION_DIR=$TEST_ROOT/wayland
mkdir -p "$SESSION_DIR/runtime" "$SESSION_DIR/home/.config/sway" "$SESSION_DIR/home/.config/waybar"
chmod 700 "$SESSION_DIR/runtime"
cat >"$SESSION_DIR/home/.config/sway/config" <<'CONF'
output HEADLESS-1 resolution 1280x800 background #203040 solid_color
CONF
cat >"$SESSION_DIR/home/.config/waybar/config" <<'CONF'
{"layer": "top", "position": "top", "height": 32, "modules-right": ["tray"], "tray": {"icon-size": 24}}
CONF
readonly BAR_HEIGHT=32
as_session_user
[ ${#AS_SESSION_USER[@]} -eq 0 ] || chown -R nobody:nogroup "$SESSION_DIR" "$pictures"
session_env=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$SESSION_DIR/home"
    XDG_CONFIG_HOME="$SESSION_DIR/home/.config" XDG_RUNTIME_DIR="$SESSION_DIR/runtime"
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway NO_AT_BRIDGE=1 LANG=C.UTF-8)
# in_session CMD...: runs CMD as the session's user inside the session.
in_session() { "${AS_SESSION_USER[@]}" "${session_env[@]}" "${SESSION_ENV[@]}" "$@"; }
SESSION_ENV=()

note "a session bus and headless sway"
start_session_bus in_session
SESSION_ENV+=("DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS")
start_headless_sway "$SESSION_DIR/runtime" "$SESSION_DIR/home/.config/sway/config" in_session
SESSION_ENV+=("SWAYSOCK=$SWAYSOCK" "WAYLAND_DISPLAY=$SWAY_WAYLAND_DISPLAY")

# gdbus and the screen, from inside the session.
bus_call() { in_session gdbus call --session "$@"; }
screenshot() { in_session grim "$SESSION_DIR/screen.png" && cp "$SESSION_DIR/screen.png" "$1"; }
sway_tree() { in_session swaymsg -t get_tree; }

# window_state TITLE: "visible WIDTHxHEIGHT floating|tiled" of the window with exactly that
# title, from sway's tree; nothing when there is none.
window_state()
{
    sway_tree | python3 -c '
import json, sys
def walk(node, floating=False):
    yield node, floating
    for child in node.get("nodes", []):
        yield from walk(child, floating)
    for child in node.get("floating_nodes", []):
        yield from walk(child, True)
for node, floating in walk(json.load(sys.stdin)):
    if node.get("name") == sys.argv[1] and node.get("type") in ("con", "floating_con"):
        rect = node["window_rect"]
        print("visible" if node.get("visible") else "hidden",
              "%dx%d" % (rect["width"], rect["height"]), "floating" if floating else "tiled")
' "$1"
}

# window_state_matching TITLE PATTERN: prints window_state; whether it matches the extended regex.
window_state_matching()
{
    local state
    state=$(window_state "$1")
    echo "$state"
    grep -Eq -- "$2" <<<"$state"
}

# wait_window_state TITLE PATTERN: waits until window_state matches the extended regex; prints it.
wait_window_state()
{
    wait_for "$WAIT_LIMIT" "window \"$1\" is not /$2/" window_state_matching "$1" "$2"
}

# The program's item, found through the watcher waybar runs; nothing while it is not listed.
wayland_item()
{
    bus_call --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null |
        { grep -o "org\.kde\.StatusNotifierItem-$ZELK_PID-[0-9]*" || true; } | head -n 1
}
# listed_wayland_item: the program's item; else the program's log.
listed_wayland_item()
{
    local item
    item=$(wayland_item)
    if [ -z "$item" ]; then
        cat "$SESSION_DIR/zelk.log"
        return 1
    fi
    echo "$item"
}

# start_zelk_in_session ARGS...: the program inside the session, on GTK's Wayland backend.
# ZELK_WRAPPER is the process to wait for, ZELK_PID the program itself.
start_zelk_in_session()
{
    in_session env GDK_BACKEND=wayland timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" "$@" \
        >"$SESSION_DIR/zelk.log" 2>&1 &
    ZELK_WRAPPER=$!
    OWNED_PIDS+=("$ZELK_WRAPPER")
    ZELK_PID=$(wait_for "$WAIT_LIMIT" "zelk did not start" program_below "$ZELK_WRAPPER")
}

# program_below PID: the program's process among the descendants of PID.
program_below()
{
    local pid
    for pid in $(descendants "$1"); do
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$ZELK_BIN" ]; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

# bar_logo: the box "X Y W H" of the logo in waybar; else the end of waybar's log.
bar_logo()
{
    screenshot "$TEST_ROOT/bar.png"
    logo_in "$TEST_ROOT/bar.png" 0 0 1280 "$BAR_HEIGHT" | grep . ||
        { tail -n 3 "$SESSION_DIR/waybar.log" && false; }
}

# wait_bar_logo: waits until waybar draws the logo; sets box to "X Y W H".
wait_bar_logo() { box=$(wait_for "$WAIT_LIMIT" "waybar shows no logo" bar_logo); }

note "before any tray: -m leaves the window on screen, since sway cannot minimise it"
start_zelk_in_session -m -f "$pictures"
wait_window_state Zelk '^visible ' >/dev/null
note "waybar started later shows the icon"
in_session waybar >"$SESSION_DIR/waybar.log" 2>&1 &
SESSION_PIDS+=($!)
wait_for 20 "waybar's watcher lists no item of the program" listed_wayland_item >/dev/null
wait_bar_logo
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
# GTK's XEmbed icon has nothing to dock into on Wayland; asked to show a picture, GTK complains.
! grep -E 'CRITICAL|WARNING' "$SESSION_DIR/zelk.log" ||
    fail "GTK complained on Wayland: $(grep -E 'CRITICAL|WARNING' "$SESSION_DIR/zelk.log")"

note "-m on GTK's Wayland backend: no window, the icon in waybar"
start_zelk_in_session -m -f "$pictures"
item=$(wait_for 20 "waybar's watcher lists no item of the program" listed_wayland_item)
wait_bar_logo
note "waybar draws the logo at $box"
[ -z "$(window_state Zelk)" ] || fail "the window is mapped despite -m: $(window_state Zelk)"

# activate: what waybar sends on a left click on the icon. Headless sway has no pointer to
# click with (its seat has no pointer device), so the call is made as waybar makes it.
activate()
{
    bus_call --dest "$item" --object-path /StatusNotifierItem \
        --method org.kde.StatusNotifierItem.Activate "$((x + w / 2))" "$((y + h / 2))" >/dev/null
}

note "Activate on the icon: the window appears, at its fixed size"
read -r x y w h <<<"$box"
activate
state=$(wait_window_state Zelk '^visible ')
note "the window: $state"
# A window that cannot be resized floats in sway, at the size the program gave it.
grep -q ' floating$' <<<"$state" || fail "the fixed-size window was tiled: $state"
screenshot "$TEST_ROOT/window.png"
[ -z "${ZELK_SCREENSHOT_DIR:-}" ] || cp "$TEST_ROOT/window.png" "$ZELK_SCREENSHOT_DIR/wayland-window.png"

note "Activate again: the window goes, and comes back with the next one"
# Each a click of its own, not the second of a double click.
sleep "$PAST_DOUBLE_CLICK"
activate
wait_window_state Zelk '^$' >/dev/null
sleep "$PAST_DOUBLE_CLICK"
activate
wait_window_state Zelk '^visible ' >/dev/null

# menu_line LABEL: the id of the exported menu's line with that label.
menu_line()
{
    bus_call --dest "$item" --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout -- \
        0 -1 '[]' | grep -oE "\(([0-9]+), \{[^}]*'label': <'$1'>" | grep -oE '^\([0-9]+' | tr -d '('
}
# choose LABEL: chooses the menu's line as a host does when it is clicked.
choose()
{
    local id
    id=$(menu_line "$1")
    [ -n "$id" ] || fail "the exported menu has no line \"$1\""
    bus_call --dest "$item" --object-path /MenuBar --method com.canonical.dbusmenu.Event \
        "$id" clicked '<"">' 0 >/dev/null
}

note "\"Über\" in the icon's menu opens the About dialog; closing it leaves the program running"
choose 'Über'
wait_window_state Info '^visible ' >/dev/null
screenshot "$TEST_ROOT/about.png"
[ -z "${ZELK_SCREENSHOT_DIR:-}" ] || cp "$TEST_ROOT/about.png" "$ZELK_SCREENSHOT_DIR/wayland-about.png"
in_session swaymsg '[title="^Info$"] kill' >/dev/null
wait_window_state Info '^$' >/dev/null
kill -0 "$ZELK_PID" || fail "the program ended with the About dialog"

note "\"B&eenden\" in the icon's menu ends the program with 0"
choose 'B_eenden'
wait_zelk_exit
[ "$ZELK_STATUS" -eq 0 ] || fail "B&eenden: exit code $ZELK_STATUS: $(tail -n 5 "$SESSION_DIR/zelk.log")"

note "a box on Wayland: a missing folder is reported, and the window follows once it is closed"
start_zelk_in_session -f "$TEST_ROOT/missing"
wait_window_state 'Zelk Error' '^visible ' >/dev/null
screenshot "$TEST_ROOT/box.png"
[ -z "${ZELK_SCREENSHOT_DIR:-}" ] || cp "$TEST_ROOT/box.png" "$ZELK_SCREENSHOT_DIR/wayland-box.png"
in_session swaymsg '[title="^Zelk Error$"] kill' >/dev/null
wait_window_state Zelk '^visible ' >/dev/null
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
note "passed"
