#!/usr/bin/env bash
# The main window: it opens, Alt+Enter changes the picture and names it in the title, Alt+X
# ends the program with the folder and the number stored.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
declare -A colour_of=([purple.jpg]='#800080' [Orange.JPG]='#ff8000' [aqua.bmp]='#00ffff')
for name in "${!colour_of[@]}"; do
    make_picture "$pictures/$name" "${colour_of[$name]}"
done
mapfile -t listed < <(picture_list "$pictures")

start_zelk -f "$pictures"
frame=$(wait_window Zelk)
is_viewable "$frame" || fail "the main window is not shown"
expect_setting Last LastFolder "$pictures"
expect_no_root_pixmap

note "Alt+Enter changes the picture and names it in the title"
# A random change never repeats the current picture, so each change gives a new title.
title=Zelk
for round in 1 2; do
    send_keys "$frame" alt+Return
    title=$(wait_new_title "$frame" "$title")
    name=$(title_picture "$title")
    [ -n "${colour_of[$name]:-}" ] || fail "the title names \"$name\", not one of the pictures"
    expect_root_covered "${colour_of[$name]}"
    expect_root_pixmap
    note "round $round: $name"
done

note "Alt+X ends the program; the folder and the picture's number are stored"
send_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X"
expected_number=-1
for i in "${!listed[@]}"; do
    [ "${listed[i]}" != "$name" ] || expected_number=$i
done
[ "$expected_number" -ge 0 ] || fail "$name is not in the folder's list: ${listed[*]}"
expect_setting Last LastNumber "$expected_number"
expect_setting Last LastFolder "$pictures"
note "passed"
