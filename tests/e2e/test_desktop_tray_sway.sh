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
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$SESSION_DIR" "$pictures"
    as_user=(runuser -u nobody --)
else
    as_user=()
fi
session_env=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$SESSION_DIR/home"
    XDG_CONFIG_HOME="$SESSION_DIR/home/.config" XDG_RUNTIME_DIR="$SESSION_DIR/runtime"
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway NO_AT_BRIDGE=1 LANG=C.UTF-8)
# in_session CMD...: runs CMD as the session's user inside the session.
in_session() { "${as_user[@]}" "${session_env[@]}" "${SESSION_ENV[@]}" "$@"; }
SESSION_ENV=()

note "a session bus and headless sway"
bus_address_file=$SESSION_DIR/bus-address
in_session dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$bus_address_file" &
SESSION_PIDS+=($!)
deadline=$((SECONDS + WAIT_LIMIT))
until [ -s "$bus_address_file" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the session bus did not start"
    sleep 0.05
done
SESSION_ENV+=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$bus_address_file")")

# No GPU and no input devices here: software drawing, and sway's own seat for the pointer.
in_session env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway >"$SESSION_DIR/sway.log" 2>&1 &
SESSION_PIDS+=($!)
deadline=$((SECONDS + 20))
until ls "$SESSION_DIR"/runtime/sway-ipc.*.sock >/dev/null 2>&1 &&
    [ -S "$SESSION_DIR/runtime/wayland-1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "sway did not start: $(tail -n 5 "$SESSION_DIR/sway.log")"
    sleep 0.1
done
SESSION_ENV+=(SWAYSOCK="$(ls "$SESSION_DIR"/runtime/sway-ipc.*.sock)" WAYLAND_DISPLAY=wayland-1)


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

# wait_window_state TITLE PATTERN: waits until window_state matches the extended regex.
wait_window_state()
{
    local deadline=$((SECONDS + WAIT_LIMIT)) state
    while :; do
        state=$(window_state "$1")
        ! grep -Eq -- "$2" <<<"$state" || break
        [ "$SECONDS" -lt "$deadline" ] || fail "window \"$1\" is \"$state\", expected /$2/"
        sleep 0.1
    done
    echo "$state"
}

# The program's item, found through the watcher waybar runs.
wayland_item()
{
    bus_call --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null |
        { grep -o "org\.kde\.StatusNotifierItem-$ZELK_PID-[0-9]*" || true; } | head -n 1
}

# start_zelk_in_session ARGS...: the program inside the session, on GTK's Wayland backend.
# ZELK_WRAPPER is the process to wait for, ZELK_PID the program itself.
start_zelk_in_session()
{
    in_session env GDK_BACKEND=wayland timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" "$@" \
        >"$SESSION_DIR/zelk.log" 2>&1 &
    ZELK_WRAPPER=$!
    OWNED_PIDS+=("$ZELK_WRAPPER")
    local deadline=$((SECONDS + WAIT_LIMIT)) pid
    ZELK_PID=
    until [ -n "$ZELK_PID" ]; do
        for pid in $(descendants "$ZELK_WRAPPER"); do
            [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$ZELK_BIN" ] || ZELK_PID=$pid
        done
        [ "$SECONDS" -lt "$deadline" ] || fail "zelk did not start"
        sleep 0.05
    done
}

# wait_bar_logo: waits until waybar draws the logo; sets box to "X Y W H".
wait_bar_logo()
{
    local deadline=$((SECONDS + WAIT_LIMIT))
    while :; do
        screenshot "$TEST_ROOT/bar.png"
        box=$(logo_in "$TEST_ROOT/bar.png" 0 0 1280 "$BAR_HEIGHT")
        [ -z "$box" ] || break
        [ "$SECONDS" -lt "$deadline" ] || fail "waybar shows no logo: $(tail -n 3 "$SESSION_DIR/waybar.log")"
        sleep 0.2
    done
}

note "before any tray: -m leaves the window on screen, since sway cannot minimise it"
start_zelk_in_session -m -f "$pictures"
wait_window_state Zelk '^visible ' >/dev/null
note "waybar started later shows the icon"
in_session waybar >"$SESSION_DIR/waybar.log" 2>&1 &
SESSION_PIDS+=($!)
deadline=$((SECONDS + 20))
until [ -n "$(wayland_item)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waybar's watcher lists no item of the program"
    sleep 0.1
done
wait_bar_logo
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
# GTK's XEmbed icon has nothing to dock into on Wayland; asked to show a picture, GTK complains.
! grep -E 'CRITICAL|WARNING' "$SESSION_DIR/zelk.log" ||
    fail "GTK complained on Wayland: $(grep -E 'CRITICAL|WARNING' "$SESSION_DIR/zelk.log")"

note "-m on GTK's Wayland backend: no window, the icon in waybar"
start_zelk_in_session -m -f "$pictures"
deadline=$((SECONDS + 20))
until [ -n "$(wayland_item)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waybar's watcher lists no item of the program: $(cat "$SESSION_DIR/zelk.log")"
    sleep 0.1
done
item=$(wayland_item)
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
activate
wait_window_state Zelk '^$' >/dev/null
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
