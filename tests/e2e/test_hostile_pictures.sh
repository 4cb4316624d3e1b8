#!/usr/bin/env bash
# Files people really keep in picture folders, through the real program (`zelk -e -l -f DIR`):
# each damaged or disguised file gives its box (or, when its content is a good picture, the
# wallpaper), nothing blocks, and the program ends with code 1 after a box, 0 after a change.
# The plain cases (empty folder, zero bytes, dangling link, unreadable file) are in
# test_failure_boxes.sh.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

# patch_le32 FILE OFFSET VALUE: writes a 32-bit little-endian value into the file.
patch_le32()
{
    python3 -c 'import struct, sys
p, at, v = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
d = bytearray(open(p, "rb").read()); struct.pack_into("<i", d, at, v); open(p, "wb").write(d)' "$@"
}

# set_jpeg_size FILE WIDTH HEIGHT: rewrites the size in the baseline frame header.
set_jpeg_size()
{
    python3 -c 'import struct, sys
p, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
d = bytearray(open(p, "rb").read()); i = d.index(b"\xff\xc0")
struct.pack_into(">HH", d, i + 5, h, w); open(p, "wb").write(d)' "$@"
}

# Each fill_* puts one file in the folder $1. Good content is '#2060a0'.
readonly GOOD='#2060a0'
fill_cut_camera_file()
{
    convert -size 1600x1200 plasma:fractal -quality 92 "JPEG:$TEST_ROOT/camera.jpg"
    head -c "$(($(stat -c %s "$TEST_ROOT/camera.jpg") / 2))" "$TEST_ROOT/camera.jpg" \
        >"$1/IMG_0001.JPG"
}
fill_huge_bmp_header()
{
    make_picture "$1/huge.bmp" "$GOOD" 8x8
    patch_le32 "$1/huge.bmp" 18 60000
    patch_le32 "$1/huge.bmp" 22 60000
}
fill_huge_jpeg_header()
{
    make_picture "$1/huge.jpg" "$GOOD" 16x16
    set_jpeg_size "$1/huge.jpg" 60000 60000
}
fill_bmp_bad_offset()
{
    make_picture "$1/offset.bmp" "$GOOD"
    patch_le32 "$1/offset.bmp" 10 2000000000
}
fill_bmp_most_negative_height()
{
    make_picture "$1/height.bmp" "$GOOD"
    patch_le32 "$1/height.bmp" 22 -2147483648
}
fill_fifo() { mkfifo "$1/pipe.jpg"; }
fill_dev_zero() { ln -s /dev/zero "$1/x.jpg"; }
fill_dev_urandom() { ln -s /dev/urandom "$1/noise.bmp"; }
fill_jpeg_named_bmp() { make_picture "$TEST_ROOT/j.jpg" "$GOOD" && mv "$TEST_ROOT/j.jpg" "$1/photo.bmp"; }
fill_bmp_named_jpg() { make_picture "$TEST_ROOT/b.bmp" "$GOOD" && mv "$TEST_ROOT/b.bmp" "$1/scan.jpg"; }
fill_top_down_bmp()
{
    # A solid picture reads the same either way up, so only the sign of the height changes.
    make_picture "$1/topdown.bmp" "$GOOD"
    patch_le32 "$1/topdown.bmp" 22 -48
}
fill_latin1_name() { make_picture "$1/$(printf 'Gr\xfc\xdfe.jpg')" "$GOOD"; }

# what | box caption ("" = the change succeeds) | fill function
cases=(
    "camera JPEG cut in half|Fehler Nummer: 0|fill_cut_camera_file"
    "BMP claiming 60000 x 60000|Fehler Nummer: 0|fill_huge_bmp_header"
    "JPEG claiming 60000 x 60000|Fehler Nummer: 0|fill_huge_jpeg_header"
    "BMP pixel offset past the end|Fehler Nummer: 0|fill_bmp_bad_offset"
    "BMP with the most negative height|Fehler Nummer: 0|fill_bmp_most_negative_height"
    "FIFO named pipe.jpg (not listed: no pictures)|oO|fill_fifo"
    "/dev/zero linked as x.jpg|Fehler Nummer: 0|fill_dev_zero"
    "/dev/urandom linked as noise.bmp|Fehler Nummer: 0|fill_dev_urandom"
    "JPEG named .bmp||fill_jpeg_named_bmp"
    "BMP named .jpg||fill_bmp_named_jpg"
    "top-down BMP (negative height)||fill_top_down_bmp"
    "Latin-1 file name||fill_latin1_name"
)

index=0
for case in "${cases[@]}"; do
    IFS='|' read -r what caption fill <<<"$case"
    index=$((index + 1))
    folder=$(make_folder "case$index")
    "$fill" "$folder"
    rm -f "$SETTINGS_FILE"
    # Each case starts from a root window without a wallpaper of ours.
    xprop -root -remove _XROOTPMAP_ID -remove ESETROOT_PMAP_ID 2>/dev/null || true
    if [ -n "$caption" ]; then
        note "$what: box \"$caption\", then exit 1"
        start_zelk -e -l -f "$folder"
        answer_box "$caption"
        wait_zelk_exit
        expect_exit_code 1 "$what"
        expect_no_root_pixmap
    else
        note "$what: the wallpaper, no box, exit 0"
        run_zelk -e -l -f "$folder" # in the foreground: without a box it ends at once
        expect_exit_code 0 "$what"
        expect_root_covered "$GOOD"
        expect_root_pixmap
    fi
done

# The picture's name changed by someone else at the worst moment (anyone who can write into a
# shared or download folder can do it); a preloaded library does it at exactly that moment.
# After the check has opened the file, the program shows the file it checked, which the name no
# longer reaches; it never opens the name again, which would block for ever on the FIFO. Between
# the first look at the name and its open, the FIFO is refused without blocking.
# when | what the name becomes | box caption ("" = the picture is shown)
swap_cases=(
    "open|fifo|"
    "open|delete|"
    "stat|fifo|Fehler Nummer: 0"
)
for case in "${swap_cases[@]}"; do
    IFS='|' read -r after action caption <<<"$case"
    what="the picture's name made a $action right after the program's $after"
    folder=$(make_folder "swap-$after-$action")
    make_picture "$folder/photo.jpg" "$GOOD"
    rm -f "$SETTINGS_FILE"
    xprop -root -remove _XROOTPMAP_ID -remove ESETROOT_PMAP_ID 2>/dev/null || true
    note "$what: ${caption:-the picture}"
    ZELK_SWAP_PATH=$folder/photo.jpg ZELK_SWAP_AFTER=$after ZELK_SWAP_ACTION=$action \
        LD_PRELOAD=$ZELK_PICTURE_PRELOAD start_zelk -e -l -f "$folder"
    if [ -n "$caption" ]; then
        answer_box "$caption"
        wait_zelk_exit
        expect_exit_code 1 "$what"
        expect_no_root_pixmap
    else
        wait_zelk_exit
        expect_exit_code 0 "$what"
        expect_root_covered "$GOOD"
        expect_root_pixmap
    fi
    [ -e "$folder/photo.jpg.done" ] || fail "$what: the name was not changed; the test proves nothing"
done

# All of them in one folder with one good picture: whatever the random choice, every run ends,
# with code 0 for a good pick and 1 after the box a bad pick shows.
mixed=$(make_folder mixed)
for fill in fill_cut_camera_file fill_huge_bmp_header fill_huge_jpeg_header fill_bmp_bad_offset \
    fill_fifo fill_dev_zero fill_dev_urandom fill_jpeg_named_bmp fill_latin1_name; do
    "$fill" "$mixed"
done
ln -s "$mixed/nowhere.jpg" "$mixed/dangling.jpg"
mkdir "$mixed/folder.jpg"
: >"$mixed/empty.bmp"
readonly MIXED_RUNS=15
# failure_box_or_end: the id of a failure box on the screen; nothing once the program has ended.
failure_box_or_end()
{
    local box
    box=$(xdotool search --onlyvisible --name '^Fehler Nummer: [0-9]+$' 2>/dev/null | head -n 1)
    if [ -n "$box" ]; then echo "$box"; else none_running "$ZELK_WRAPPER"; fi
}
boxes=0
for run in $(seq "$MIXED_RUNS"); do
    # Started by hand: a good pick ends the program before start_zelk could find it.
    timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" -e -l -f "$mixed" &
    ZELK_WRAPPER=$!
    ZELK_PID=$ZELK_WRAPPER
    OWNED_PIDS+=("$ZELK_WRAPPER")
    expected=0
    while :; do
        box=$(wait_for "$WAIT_LIMIT" "mixed run $run neither ended nor showed a box" \
            failure_box_or_end)
        [ -n "$box" ] || break
        answer_box "$(xdotool getwindowname "$box")" >/dev/null
        boxes=$((boxes + 1))
        expected=1
    done
    wait_zelk_exit
    expect_exit_code "$expected" "mixed run $run"
done
note "mixed folder: $MIXED_RUNS runs ended, $boxes showed a failure box and ended with 1"
note "passed"
