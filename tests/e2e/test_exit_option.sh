#!/usr/bin/env bash
# The exit switch (-e): the program does its start-up work without a window and ends with 0.
# (A change that fails ends with 1 after its box: test_failure_boxes.sh.)
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

read -r screen_w screen_h < <(screen_size)

note "-e alone: no window, no settings file, the root window untouched"
before=$(root_colour_at 10,10)
run_zelk -e
expect_exit_code 0 "zelk -e"
[ ! -e "$SETTINGS_FILE" ] || fail "zelk -e created $SETTINGS_FILE"
expect_no_root_pixmap
[ "$(root_colour_at 10,10)" = "$before" ] || fail "zelk -e changed the root window"

note "-e -f DIR without -l: no change, nothing stored"
teal=$(make_folder teal)
make_picture "$teal/teal.jpg" '#008080' 320x200
run_zelk -e -f "$teal"
expect_exit_code 0 "zelk -e -f DIR"
[ ! -e "$SETTINGS_FILE" ] || fail "zelk -e -f DIR wrote $(cat "$SETTINGS_FILE")"
expect_no_root_pixmap

note "-e -l -f DIR: one change from DIR, the number stored, the folder not"
run_zelk -e -l -f "$teal"
expect_exit_code 0 "zelk -e -l -f DIR"
expect_root_covered '#008080'
expect_root_pixmap
expect_setting Last LastNumber 0
expect_setting Last LastFolder ""

note "stored StartWithNewPic=1 and LastFolder: -e alone makes one change"
olive=$(make_folder olive)
make_picture "$olive/first.jpg" '#808000'
make_picture "$olive/second.BMP" '#808000'
write_settings "[Last]
LastFolder=$olive
LastNumber=-2
[Config]
StartWithNewPic=1"
run_zelk -e
expect_exit_code 0 "zelk -e with StartWithNewPic=1"
expect_root_covered '#808000'
expect_root_pixmap
number=$(setting Last LastNumber)
[ "$number" = 0 ] || [ "$number" = 1 ] || fail "LastNumber is \"$number\" after one change"
expect_setting Last LastFolder "$olive"

note "a relative -f folder is taken from the working directory"
rm -f "$SETTINGS_FILE"
mkdir -p "$TEST_ROOT/work/rel"
make_picture "$TEST_ROOT/work/rel/navy.jpg" '#000080'
(cd "$TEST_ROOT/work" && run_zelk -e -l -f rel && expect_exit_code 0 "zelk -e -l -f rel")
expect_root_covered '#000080'
expect_setting Last LastNumber 0

note "a malformed command line: the usage box (caption Zelk), then the run goes on"
rm -f "$SETTINGS_FILE"
# Parsing stops at the unknown -q; the switches before it still count.
start_zelk -e -l -f "$teal" -q
answer_box Zelk
wait_zelk_exit
expect_exit_code 0 "zelk -e -l -f DIR -q"
expect_root_covered '#008080'
expect_setting Last LastNumber 0

note "the picture covers the screen, scaled and cropped around its centre"
# Three upright stripes in a 2:1 picture: scaled to the screen's height it is wider than the
# screen, so only the middle of the outer stripes remains. A stretched or letterboxed picture
# puts blue or black where the covered one shows red.
stripes=$(make_folder stripes)
convert -size 200x400 xc:'#0000ff' -size 400x400 xc:'#ff0000' -size 200x400 xc:'#00ff00' \
    +append -sampling-factor 1x1 -quality 95 "JPEG:$stripes/stripes.jpg"
scaled_w=$((800 * screen_h / 400))
left_edge=$(((scaled_w - screen_w) / 2))
blue_end=$((200 * screen_h / 400 - left_edge))   # first screen column of the red stripe
green_start=$((600 * screen_h / 400 - left_edge))
if [ "$blue_end" -le 40 ] || [ "$green_start" -ge $((screen_w - 40)) ]; then
    fail "screen ${screen_w}x$screen_h is too wide for the stripe picture"
fi
run_zelk -e -l -f "$stripes"
expect_exit_code 0 "zelk -e -l -f stripes"
expect_root_colour '#0000ff' $((blue_end / 2)),$((screen_h / 2)) $((blue_end / 2)),3
expect_root_colour '#ff0000' $((blue_end + 20)),3 $((screen_w / 2)),$((screen_h / 2)) \
    $((screen_w / 4)),$((screen_h - 4)) $((green_start - 20)),$((screen_h / 2))
expect_root_colour '#00ff00' $(((green_start + screen_w) / 2)),$((screen_h / 2)) \
    $(((green_start + screen_w) / 2)),$((screen_h - 4))
expect_root_pixmap

note "-e starts no GUI toolkit: it works where GTK cannot start, and a screen-high picture"
note "is drawn unscaled with its centred crop"
# 100 columns too wide on each side: blue, then red, then green. After the crop, 50 columns
# of blue and of green remain at the edges; a crop from the left would show blue up to 150,
# swapped colour channels would show blue where red belongs.
edges=$(make_folder edges)
convert -size 150x"$screen_h" xc:'#0000ff' -size $((screen_w - 100))x"$screen_h" xc:'#ff0000' \
    -size 150x"$screen_h" xc:'#00ff00' +append -sampling-factor 1x1 -quality 95 \
    "JPEG:$edges/edges.jpg"
GDK_BACKEND=none run_zelk -e -l -f "$edges"
expect_exit_code 0 "zelk -e -l -f edges where GTK cannot start"
expect_root_colour '#0000ff' 20,3 20,$((screen_h / 2)) 20,$((screen_h - 4))
expect_root_colour '#ff0000' 80,3 $((screen_w / 2)),$((screen_h / 2)) $((screen_w - 80)),$((screen_h - 4))
expect_root_colour '#00ff00' $((screen_w - 20)),3 $((screen_w - 20)),$((screen_h - 4))
expect_root_pixmap
expect_setting Last LastNumber 0
note "passed"
