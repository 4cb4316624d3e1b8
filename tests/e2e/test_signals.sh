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
note "passed"
