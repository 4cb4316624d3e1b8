#!/usr/bin/env bash
# A quit signal ends the program within a second whatever it waits for: another process holding
# the settings file's lock, a stopped X server, a stopped session bus. And a lock another
# process holds on the settings file neither freezes the window nor blocks a save, and a save
# that waits for another instance's turn does not freeze the window either.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/red.jpg" '#ff0000'
make_picture "$pictures/green.bmp" '#00ff00'

# The program's own bound is 0.8 s; the rest is room for a loaded machine. Without the bound the
# program stays until SIGKILL.
readonly QUIT_LIMIT_MS=2000

# term_and_expect_end WHAT: sends SIGTERM to the program and fails unless it has ended within
# QUIT_LIMIT_MS.
term_and_expect_end()
{
    local start elapsed
    start=$(date +%s%N)
    kill -TERM "$ZELK_PID"
    while kill -0 "$ZELK_PID" 2>/dev/null; do
        elapsed=$((($(date +%s%N) - start) / 1000000))
        [ "$elapsed" -lt "$QUIT_LIMIT_MS" ] || {
            kill -KILL "$ZELK_PID" 2>/dev/null || true
            fail "$1: still running $elapsed ms after SIGTERM"
        }
        sleep 0.02
    done
    wait "$ZELK_WRAPPER" 2>/dev/null || true
}

# own_background COMMAND...: runs it in the background, ended by the cleanup; BACKGROUND_PID.
own_background()
{
    "$@" &
    BACKGROUND_PID=$!
    OWNED_PIDS+=("$BACKGROUND_PID")
    disown "$BACKGROUND_PID"
}

note "another process holds a lock on the settings file: saves go on, the window never freezes"
write_settings "[Config]
StartWithNewPic=0"
own_background flock -x "$SETTINGS_FILE" sleep 600
locker=$BACKGROUND_PID
wait_for "$WAIT_LIMIT" "the lock holder did not start" pgrep -P "$locker" sleep >/dev/null
start_zelk -t 1 -f "$pictures"
frame=$(wait_window Zelk)
# Each change stores its number at once; the window goes on changing every second.
first=$(wait_new_title "$frame" Zelk)
second=$(wait_new_title "$frame" "$first")
wait_new_title "$frame" "$second" >/dev/null
[ -z "$(windows_titled "Zelk Warnung")" ] || fail "a save failed under the foreign lock"
expect_setting Last LastFolder "$pictures"
setting Last LastNumber | grep -qE '^[0-9]+$' || fail "no LastNumber stored under the foreign lock"
term_and_expect_end "the settings file locked by another process"
stop_tree "$locker" # flock and the sleep it holds the lock for

# hold_save_lock: another instance, stopped while it holds the lock by which the saves take
# turns; LOCKER is the flock process.
hold_save_lock()
{
    own_background flock -x "$HOME/.Zelk_Settings.ini.lock" sleep 600
    LOCKER=$BACKGROUND_PID
    wait_for "$WAIT_LIMIT" "the lock holder did not start" pgrep -P "$LOCKER" sleep >/dev/null
    kill -STOP "$LOCKER" "$(pgrep -P "$LOCKER" sleep)"
}

release_save_lock()
{
    kill -CONT "$LOCKER" "$(pgrep -P "$LOCKER" sleep)"
    stop_tree "$LOCKER"
}

# setting_is SECTION KEY VALUE: whether the file holds that value now.
setting_is() { [ "$(setting "$1" "$2")" = "$3" ]; }

note "a stopped instance holds the saves' lock: the window answers while a save waits, which then stores"
write_settings "[Config]
StartWithNewPic=0"
start_zelk -f "$pictures"
frame=$(wait_window Zelk)
wait_until "$WAIT_LIMIT" setting_is Last LastFolder "$pictures" ||
    fail "the folder given with -f was not stored"
hold_save_lock
send_keys "$frame" alt+Return
first=$(wait_new_title "$frame" Zelk)
# A save that waited on the window's thread would hold the next change up for the lock's full
# patience (10 s); the window answers at once.
send_keys "$frame" alt+Return
second=$(wait_for 4 "the window froze while a save waited for the lock" \
    window_title "$frame" differs-from "$first")
setting_is Last LastNumber "" || fail "a number was stored although another process held the lock"
release_save_lock
# Both saves are made, in their order: the file ends with the number shown last.
shown=$(title_picture "$second")
expected=$(picture_list "$pictures" | grep -nxF "$shown" | cut -d: -f1)
wait_until "$WAIT_LIMIT" setting_is Last LastNumber "$((expected - 1))" ||
    fail "LastNumber is \"$(setting Last LastNumber)\" after the lock was free, expected $((expected - 1))"
[ -z "$(windows_titled "Zelk Warnung")" ] || fail "a save that waited for the lock failed"
expect_setting Last LastFolder "$pictures"

# The same wait at the end: a quit signal still ends the program within a second.
hold_save_lock
send_keys "$frame" alt+Return
wait_new_title "$frame" "$second" >/dev/null
term_and_expect_end "a save waiting for the lock"
release_save_lock

note "a stopped X server: -e and the window end on SIGTERM"
start_xvfb || fail "the second X server did not start"
stopped_x=$XVFB_PID
disown "$stopped_x" # no job report when it is killed
OWNED_PIDS+=("$stopped_x")
kill -STOP "$stopped_x"
for args in "-e -l -f $pictures" "-f $pictures"; do
    # shellcheck disable=SC2086 # the arguments are words
    DISPLAY=$XVFB_DISPLAY start_zelk $args
    sleep 1.5
    term_and_expect_end "zelk $args on a stopped X server"
done
kill -KILL "$stopped_x" 2>/dev/null || true

note "a stopped session bus: the window ends on SIGTERM"
start_session_bus
kill -STOP "$SESSION_BUS_PID"
start_zelk -f "$pictures"
sleep 2
term_and_expect_end "the window on a stopped session bus"
kill -KILL "$SESSION_BUS_PID" 2>/dev/null || true
note "passed"
