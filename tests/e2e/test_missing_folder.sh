#!/usr/bin/env bash
# A -f folder that does not exist: the program says so in a box and carries on with the stored
# folder.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

stored=$(make_folder stored)
make_picture "$stored/maroon.jpg" '#800000'
write_settings "[Last]
LastFolder=$stored"

note "-e -l -f /nonexistent with a stored folder that holds a picture"
start_zelk -e -l -f "$TEST_ROOT/nonexistent"
answer_box "Zelk Error"
wait_zelk_exit
expect_exit_code 0 "zelk -e -l -f /nonexistent"
expect_root_covered '#800000'
expect_root_pixmap
expect_setting Last LastNumber 0
expect_setting Last LastFolder "$stored"

note "with the window: the box, then the main window on the stored folder"
rm -f "$SETTINGS_FILE"
write_settings "[Last]
LastFolder=$stored"
start_zelk -f "$TEST_ROOT/nonexistent"
answer_box "Zelk Error"
frame=$(wait_window Zelk)
send_keys "$frame" alt+Return
wait_title "$frame" '^Zelk << maroon\.jpg >>$' >/dev/null
expect_setting Last LastFolder "$stored"
send_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "zelk -f /nonexistent, then Alt+X"
note "passed"
