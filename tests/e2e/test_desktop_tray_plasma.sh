#!/usr/bin/env bash
# The tray icon in KDE Plasma's system tray (plasmashell with kded's StatusNotifierWatcher, on
# X11): with the panel down -m minimises the window; with it up -m starts hidden with the icon
# in the panel, a click on it shows the window and a second click hides it again. On a private
# session bus, with real clicks.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

for tool in plasmashell kded5; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh test)"
done

pictures=$(make_folder pictures)
make_picture "$pictures/navy.jpg" '#000080'

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No GPU here: Qt Quick draws in software. The program's own GTK needs no accessibility bus.
export QT_QUICK_BACKEND=software NO_AT_BRIDGE=1 KDE_FULL_SESSION=true XDG_CURRENT_DESKTOP=KDE
readonly PANEL_HEIGHT=40
readonly PLASMA_LIMIT=60 # plasmashell's first start builds its caches

start_session_bus

note "kded with its StatusNotifierWatcher"
kded5 >"$TEST_ROOT/kded.log" 2>&1 &
SESSION_PIDS+=($!)
# In a full session, the session manager loads kded's modules; here the watcher is asked for.
watcher_loaded()
{
    gdbus call --session --dest org.kde.kded5 --object-path /kded \
        --method org.kde.kded5.loadModule statusnotifierwatcher 2>/dev/null | grep -q true
}
WAIT_INTERVAL=0.5 wait_for "$PLASMA_LIMIT" "kded did not load its StatusNotifierWatcher" watcher_loaded

note "-m with the panel down: no host shows the icon, so the window is minimised, not hidden"
# kded's watcher then still says that a host is registered.
start_zelk -m -f "$pictures"
frame=$(wait_window Zelk 15)
xprop -id "$frame" WM_HINTS | grep -q 'Initial state is Iconic State' ||
    fail "the window is not iconic: $(xprop -id "$frame" WM_HINTS _NET_WM_STATE)"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"

note "plasmashell with a panel holding the system tray"
plasmashell --no-respawn >"$TEST_ROOT/plasma.log" 2>&1 &
SESSION_PIDS+=($!)
# A panel along the top edge with the system tray, whatever Plasma's first-start layout holds.
panel_script="var p = new Panel; p.location = 'top'; p.height = $PANEL_HEIGHT;
p.addWidget('org.kde.plasma.systemtray');"
panel_added()
{
    gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
        --method org.kde.PlasmaShell.evaluateScript "$panel_script" >/dev/null 2>&1 ||
        { tail -n 3 "$TEST_ROOT/plasma.log" && false; }
}
host_registered()
{
    gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}
WAIT_INTERVAL=0.5 wait_for "$PLASMA_LIMIT" "plasmashell did not start" panel_added
WAIT_INTERVAL=0.5 wait_for "$PLASMA_LIMIT" "Plasma's system tray registered no host" host_registered

note "-m: the window stays hidden, the icon appears in the panel"
start_zelk -m -f "$pictures"
wait_program_item 20 >/dev/null
# panel_logo: the box "X Y W H" of the logo in the panel.
panel_logo()
{
    xwd -root -silent | convert xwd:- "$TEST_ROOT/screen.png"
    logo_in "$TEST_ROOT/screen.png" 0 0 "$(screen_size | cut -d' ' -f1)" "$PANEL_HEIGHT" | grep .
}
box=$(WAIT_INTERVAL=0.2 wait_for 20 "the panel shows no logo" panel_logo)
note "the system tray draws the logo at $box"
for w in $(windows_titled --all Zelk); do
    ! is_viewable "$w" || fail "the main window $w is shown despite -m"
done

note "a click on the icon shows the window, a second one hides it"
read -r x y w h <<<"$box"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
frame=$(wait_window Zelk)
sleep "$PAST_DOUBLE_CLICK" # a second click of its own, not the second of a double click
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
wait_gone "$frame" || fail "the second click on the icon did not hide the window"

kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
note "passed"
