#!/usr/bin/env bash
# The tray icon in GNOME Shell 43 on X11 (the shell manages the test's X server). Without the
# AppIndicator extension GNOME has no notification area: -m minimises the window. With it
# (Debian's gnome-shell-extension-appindicator), the top bar shows the item's logo; there a
# single click opens the menu and a double click activates, so a double click shows the window
# and the next hides it, and the menu's last line ends the program. On a private session bus
# and a stand-in system bus, with real clicks and the screen read back.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v gnome-shell >/dev/null || fail "gnome-shell is not installed (scripts/setup.sh test)"
readonly EXTENSION=ubuntu-appindicators@ubuntu.com
[ -d "/usr/share/gnome-shell/extensions/$EXTENSION" ] ||
    fail "the AppIndicator extension is not installed (scripts/setup.sh test)"
readonly SHELL_LIMIT=60 # the first start compiles the shell's styles and caches
readonly BAR_HEIGHT=32

pictures=$(make_folder pictures)
make_picture "$pictures/navy.jpg" '#000080'

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CURRENT_DESKTOP=GNOME
start_system_bus_stand_in
start_session_bus
# No welcome tour over the desktop at the first start.
gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'

note "gnome-shell $(gnome-shell --version | awk '{print $3}') on X11, without extensions"
gnome-shell --x11 --replace >"$TEST_ROOT/shell.log" 2>&1 &
shell_pid=$!
SESSION_PIDS+=("$shell_pid")
shell_runs()
{
    kill -0 "$shell_pid" 2>/dev/null || fail "gnome-shell ended: $(tail -n 5 "$TEST_ROOT/shell.log")"
    [ -n "$(bus_name_owner org.gnome.Shell)" ] && window_manager_running
}
WAIT_INTERVAL=0.5 wait_for "$SHELL_LIMIT" "gnome-shell did not start" shell_runs

# minimised WINDOW: whether the shell keeps the window minimised (mutter leaves it mapped).
minimised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }

note "-m without the extension: no notification area, the window is minimised"
start_zelk -m -f "$pictures"
# any_frame: the main window, shown or not.
any_frame() { windows_titled --all Zelk | head -n 1 | grep .; }
frame=$(wait_for "$WAIT_LIMIT" "no window titled Zelk" any_frame)
wait_for "$WAIT_LIMIT" "the window is not minimised after -m: $(xprop -id "$frame" _NET_WM_STATE)" \
    minimised "$frame"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"

note "the AppIndicator extension switched on: the shell holds the StatusNotifierWatcher"
gsettings set org.gnome.shell enabled-extensions "['$EXTENSION']"
WAIT_INTERVAL=0.5 wait_for "$SHELL_LIMIT" "the extension brought no StatusNotifierWatcher" watcher_up

# bar_logo_centre: the centre "X Y" of the logo in the top bar; while it is not there, false,
# with what the extension last complained of.
bar_logo_centre()
{
    kill -0 "$shell_pid" 2>/dev/null || fail "gnome-shell ended: $(tail -n 5 "$TEST_ROOT/shell.log")"
    top_logo_centre "$BAR_HEIGHT" && return
    grep -h 'AppIndicators-WARNING' "$TEST_ROOT/shell.log" | tail -n 2
    return 1
}

note "-m with the extension: the window starts hidden, the logo in the top bar"
start_zelk -m -t 3600 -f "$pictures"
wait_program_item "$WAIT_LIMIT" >/dev/null
read -r icon_x icon_y < <(WAIT_INTERVAL=0.5 wait_for 30 "the top bar shows no logo" \
    bar_logo_centre)
[ -z "$(windows_titled Zelk)" ] || fail "the window is shown despite -m"

note "a double click on the logo shows the window, the next one hides it"
# double_click_icon: a person's double click; the shell opens the menu after a single one.
double_click_icon()
{
    sleep "$PAST_DOUBLE_CLICK"
    xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay $((DOUBLE_CLICK_MILLIS / 4)) 1
}
double_click_icon
frame=$(wait_window Zelk)
double_click_icon
wait_gone "$frame" || fail "the second double click did not hide the window"

note "the menu on a right click: its last line (B&eenden) ends the program"
sleep 1 # the shell's animation of the window going
xwd -root -silent | convert xwd:- "$TEST_ROOT/before-menu.png"
xdotool mousemove "$icon_x" "$icon_y" click 3
# menu_box: "X Y W H" of what the menu changed on the screen, in a region below the top bar and
# around the icon (the shell's notifications come and go in the middle).
menu_box()
{
    local left=$((icon_x - 300)) width
    width=$(($(screen_size | cut -d' ' -f1) - left))
    xwd -root -silent | convert xwd:- "$TEST_ROOT/menu.png"
    convert "$TEST_ROOT/before-menu.png" "$TEST_ROOT/menu.png" -compose difference -composite \
        -crop "${width}x400+$left+$BAR_HEIGHT" +repage -threshold 10% -format '%@' info: |
        awk -F'[x+]' -v left="$left" -v top="$BAR_HEIGHT" \
            '$1 > 100 && $2 > 60 {print $3 + left, $4 + top, $1, $2}' | grep .
}
read -r menu_x menu_y menu_w menu_h < <(wait_for "$WAIT_LIMIT" "no menu opened" menu_box)
# The last line's middle lies about a line's height above the menu's lower edge.
xdotool mousemove $((menu_x + menu_w / 2)) $((menu_y + menu_h - 22)) click 1
wait_zelk_exit
expect_exit_code 0 "B&eenden in the top bar's menu"
note "passed"
