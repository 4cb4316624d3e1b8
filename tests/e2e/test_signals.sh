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
note "passed"
