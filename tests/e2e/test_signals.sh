#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program normally (code 0) with its settings on disk.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/one.jpg" '#ff00ff'
make_picture "$pictures/two.jpg" '#ffff00'
make_picture "$pictures/three.bmp" '#00ffff'
mapfile -t listed < <(picture_list "$pictures")

for signal in TERM INT HUP; do
    note "SIG$signal"
    rm -f "$SETTINGS_FILE"
    start_zelk -f "$pictures"
    frame=$(wait_window Zelk)
    send_keys "$frame" alt+Return
    name=$(title_picture "$(wait_new_title "$frame" Zelk)")
    kill "-$signal" "$ZELK_PID"
    wait_zelk_exit
    expect_exit_code 0 "SIG$signal"
    expect_setting Last LastFolder "$pictures"
    number=-1
    for i in "${!listed[@]}"; do
        [ "${listed[i]}" != "$name" ] || number=$i
    done
    expect_setting Last LastNumber "$number"
done
# A signal while a modal window is open: the window is answered for the user and the program
# still ends normally, with no crash once the box has closed. The exit code is 0, or 1 where the
# change of -e failed before.
empty=$(make_folder empty)
open_failure_box()
{
    start_zelk -f "$empty"
    send_keys "$(wait_window Zelk)" alt+Return
}
open_start_up_box() { start_zelk -f "$TEST_ROOT/nonexistent"; }
# -e changes without the toolkit and starts it only to show the box.
open_window_less_box() { start_zelk -e -l -f "$empty"; }
open_about_dialog()
{
    start_zelk -f "$pictures"
    local frame before
    frame=$(wait_window Zelk)
    before=$(program_windows)
    # Alt+H opens "Hilfe" on its first item; the second one is the About item.
    send_keys "$frame" alt+h
    wait_new_program_window "$before" >/dev/null
    xdotool key Down Return
}
# The usage box opens before anything else (the main window is made after it). Regression: the
# quit signals waited until the user pressed OK.
open_usage_box() { start_zelk -q; }
open_usage_box_of_exit_switch() { start_zelk -e -l -q; }
open_start_up_box_of_exit_switch() { start_zelk -e -l -f "$TEST_ROOT/nonexistent"; }

# what is open | how to open it | its title | the signal | the exit code
modal_cases=(
    "a failed change's box|open_failure_box|oO|TERM|0"
    "the start-up box|open_start_up_box|Zelk Error|INT|0"
    "the box of a failed change with -e|open_window_less_box|oO|TERM|1"
    "the About dialog|open_about_dialog|Info|HUP|0"
    "the usage box|open_usage_box|Zelk|TERM|0"
    "the usage box|open_usage_box|Zelk|INT|0"
    "the usage box|open_usage_box|Zelk|HUP|0"
    "the usage box of -e|open_usage_box_of_exit_switch|Zelk|INT|0"
    "the start-up box of -e|open_start_up_box_of_exit_switch|Zelk Error|HUP|0"
)
for case in "${modal_cases[@]}"; do
    IFS='|' read -r what open title signal code <<<"$case"
    note "SIG$signal while $what is open"
    write_settings "[Last]
LastFolder=$pictures"
    "$open"
    dialog=$(wait_window "$title")
    kill "-$signal" "$ZELK_PID"
    wait_zelk_exit
    expect_exit_code "$code" "SIG$signal while $what is open"
    ! is_viewable "$dialog" || fail "$what is still shown after the program ended"
done

# Without a session bus, GLib starts one on the program's behalf (dbus-launch), while the quit
# signals are held for the window-less change; the bus and the services it starts for the
# change (dconf) outlive the program and must still end on SIGTERM.
note "a session bus started on the program's behalf: no quit signal blocked, SIGTERM ends it"
command -v dbus-launch >/dev/null || fail "dbus-launch is not installed (scripts/setup.sh test)"
# this_home_processes: the processes with this test's HOME in their environment, but ours.
this_home_processes()
{
    local pid
    for pid in $(pgrep -x 'dbus-daemon|dbus-launch|dconf-service'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" && echo "$pid"
    done
}
XDG_CURRENT_DESKTOP=GNOME XDG_RUNTIME_DIR=$TEST_ROOT run_zelk -e -l -f "$pictures"
started=$(this_home_processes)
[ -n "$started" ] || fail "no session bus was started for the change (GNOME's settings)"
for pid in $started; do
    blocked=$(awk '/^SigBlk:/ {print $2}' "/proc/$pid/status")
    # SIGHUP, SIGINT and SIGTERM are the bits 0, 1 and 14.
    (((16#$blocked & 16#4003) == 0)) ||
        { kill -KILL $started; fail "$(cat "/proc/$pid/comm") $pid started with SigBlk $blocked"; }
done
# shellcheck disable=SC2086 # one pid per word
kill -TERM $started
# dbus-launch, on SIGTERM, ends its bus and waits 3 s before it makes sure with SIGKILL.
deadline=$((SECONDS + 5))
for pid in $started; do
    # Ended, or ended and not yet collected by its new parent.
    while grep -qv '^State:[[:space:]]*Z' <(grep '^State:' "/proc/$pid/status" 2>/dev/null); do
        [ "$SECONDS" -lt "$deadline" ] || { kill -KILL $started; fail "$pid ignored SIGTERM"; }
        sleep 0.05
    done
done
note "passed"
