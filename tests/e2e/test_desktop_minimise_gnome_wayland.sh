#!/usr/bin/env bash
# GNOME Shell on Wayland has no notification area of its own: there -m starts the window
# minimised, as the "V v ." button minimises it. GDK's Wayland backend drops a minimise request
# made before the window is mapped, so the start used to leave a normal, focused window. GNOME
# Shell runs headless on a virtual monitor, on a private session bus and a private stand-in for
# the system bus; its own window list (the Introspect interface) tells whether the window is
# hidden (asked under a bus name the shell answers, tests/e2e/gnome_window_list.c).
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v gnome-shell >/dev/null || fail "gnome-shell is not installed (scripts/setup.sh test)"
readonly SHELL_LIMIT=60 # the first start compiles the shell's styles and caches

pictures=$(make_folder pictures)
make_picture "$pictures/navy.jpg" '#000080'

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME

start_system_bus_stand_in
start_session_bus

# No welcome tour over the desktop at the first start.
gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'

socket=zelk-gnome
note "gnome-shell $(gnome-shell --version | awk '{print $3}') headless on a virtual monitor"
gnome-shell --wayland --headless --no-x11 --virtual-monitor 1024x768 --wayland-display "$socket" \
    >"$TEST_ROOT/shell.log" 2>&1 &
shell_pid=$!
SESSION_PIDS+=("$shell_pid")

# gnome_windows: the shell's window list, one window a line: "TITLE|is-hidden|has-focus".
gnome_windows() { "$ZELK_GNOME_WINDOW_LIST"; }

deadline=$((SECONDS + SHELL_LIMIT))
until [ -S "$XDG_RUNTIME_DIR/$socket" ] && gnome_windows >/dev/null 2>&1; do
    kill -0 "$shell_pid" 2>/dev/null || fail "gnome-shell ended: $(tail -n 5 "$TEST_ROOT/shell.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "gnome-shell did not answer: $(tail -n 5 "$TEST_ROOT/shell.log")"
    sleep 0.5
done

# The program talks to the shell alone.
unset DISPLAY
export WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland

# zelk_window_state ARGS...: starts the program on the shell with ARGS, waits until the shell
# lists its window and has settled (the same state twice, 1 s apart), ends the program and puts
# "is-hidden|has-focus" in WINDOW_STATE.
zelk_window_state()
{
    start_zelk "$@"
    # Well inside the run limit of start_zelk; each look at the list can take seconds on a busy
    # machine (the shell draws in software).
    local deadline=$((SECONDS + ZELK_RUN_LIMIT - 15)) previous=
    while :; do
        WINDOW_STATE=$(gnome_windows | sed -n 's/^Zelk[^|]*|//p' | head -n 1)
        [ -z "$WINDOW_STATE" ] || [ "$WINDOW_STATE" != "$previous" ] || break
        previous=$WINDOW_STATE
        [ "$SECONDS" -lt "$deadline" ] || fail "the shell lists no settled Zelk window: $(gnome_windows)"
        sleep 1
    done
    kill -TERM "$ZELK_PID"
    wait_zelk_exit
    expect_exit_code 0 "SIGTERM"
}

note "without -m the window is shown (the window list tells a shown window from a hidden one)"
zelk_window_state -f "$pictures"
[ "${WINDOW_STATE%%|*}" = false ] || fail "the plain start gave a hidden window: $WINDOW_STATE"

note "-m: the window starts minimised"
zelk_window_state -m -f "$pictures"
[ "${WINDOW_STATE%%|*}" = true ] || fail "-m left the window shown (is-hidden|has-focus: $WINDOW_STATE)"
