#!/usr/bin/env bash
# Several instances changing the wallpaper at the same moment on one display: each one ends
# with 0, none loses its X connection (a setter frees the previous root pixmap by killing the
# client that kept it, which must never be one still at work), and the root window shows one of
# the pictures, advertised by a pixmap that exists.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
colours=('#ff0000' '#00ff00' '#0000ff')
make_picture "$pictures/red.jpg" "${colours[0]}"
make_picture "$pictures/green.bmp" "${colours[1]}"
make_picture "$pictures/blue.jpg" "${colours[2]}"

readonly INSTANCES=10 ROUNDS=4
for round in $(seq "$ROUNDS"); do
    pids=()
    for i in $(seq "$INSTANCES"); do
        timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" -e -l -f "$pictures" \
            2>"$TEST_ROOT/stderr.$i" &
        pids+=("$!")
    done
    for i in "${!pids[@]}"; do
        status=0
        wait "${pids[i]}" || status=$?
        [ "$status" -eq 0 ] ||
            fail "round $round, instance $((i + 1)) ended with $status: $(cat "$TEST_ROOT/stderr.$((i + 1))")"
    done
    expect_root_pixmap
    shown=$(root_colour_at 10,10)
    matched=
    for colour in "${colours[@]}"; do
        ! close_colour "$shown" "$(rgb_of "$colour")" || matched=$colour
    done
    [ -n "$matched" ] || fail "round $round: the root shows ($shown), none of the pictures"
done
note "passed"
