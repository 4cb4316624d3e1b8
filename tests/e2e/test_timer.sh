#!/usr/bin/env bash
# -t SECONDS starts the change timer at once: the picture keeps changing until the program is
# ended, and the last change's number is on disk.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
declare -A colour_of=([red.jpg]='#ff0000' [green.jpg]='#00ff00' [blue.bmp]='#0000ff')
for name in "${!colour_of[@]}"; do
    make_picture "$pictures/$name" "${colour_of[$name]}"
done
mapfile -t listed < <(picture_list "$pictures")

# picture_shown: the name of the picture whose colour the root window shows, or nothing.
picture_shown()
{
    local seen name
    seen=$(root_colour_at "$((screen_w / 2)),$((screen_h / 2))")
    for name in "${!colour_of[@]}"; do
        if close_colour "$seen" "$(rgb_of "${colour_of[$name]}")"; then
            echo "$name"
            return
        fi
    done
}

read -r screen_w screen_h < <(screen_size)
start_zelk -t 2 -f "$pictures"
wait_window Zelk >/dev/null

note "the timer changes the picture again and again"
# Three changes at 2 s take 6 s; sampling stops at 9 s so a stopped timer fails the test.
changes=0
shown=
deadline=$((SECONDS + 9))
while [ "$changes" -lt 3 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "only $changes picture changes in 9 s with -t 2"
    now=$(picture_shown)
    if [ -n "$now" ] && [ "$now" != "$shown" ]; then
        changes=$((changes + 1))
        note "change $changes: $now"
        shown=$now
    fi
    sleep 0.5
done

note "SIGTERM ends it with 0; the number of the picture shown last is stored"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM during the timer"
last=$(picture_shown)
[ -n "$last" ] || fail "the root window shows none of the pictures at the end"
for i in "${!listed[@]}"; do
    [ "${listed[i]}" != "$last" ] || expect_setting Last LastNumber "$i"
done
expect_root_pixmap
note "passed"
