#!/usr/bin/env bash
# The program and its window part (zelk-gui.so, loaded only for a window or a box): a copy of
# the program without it still changes the picture with -e, and a start that needs a window
# says what is missing and ends with 1 instead of crashing. Without any display, -e needs the
# window part only for a box, which then cannot be shown: the toolkit says so, no crash.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/olive.jpg" '#808000'
alone="$TEST_ROOT/alone"
mkdir -p "$alone"
cp "$ZELK_BIN" "$alone/zelk"

note "-e -l without the window part: the change, exit 0"
ZELK_BIN="$alone/zelk" run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l without zelk-gui.so"
expect_root_covered '#808000'
expect_setting Last LastNumber 0

note "a window without the window part: exit 1, and the module named on standard error"
status=0
timeout 20 "$alone/zelk" -f "$pictures" 2>"$TEST_ROOT/stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "a window start without zelk-gui.so ended with $status"
grep -q 'zelk-gui.so' "$TEST_ROOT/stderr.txt" ||
    fail "standard error does not name the module: $(cat "$TEST_ROOT/stderr.txt")"
note "no display at all: -e with nothing to change ends with 0"
empty=$(make_folder empty)
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$ZELK_BIN" -e 2>"$TEST_ROOT/stderr.txt" || status=$?
[ "$status" -eq 0 ] || fail "zelk -e without a display ended with $status"

note "no display at all: a box to show ends with the toolkit's error, not a crash"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$ZELK_BIN" -e -l -f "$empty" \
    2>"$TEST_ROOT/stderr.txt" || status=$?
# A crash or abort ends with 128 + its signal.
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || [ "$status" -eq 255 ] ||
    fail "zelk -e -l without a display ended with $status: $(tail -n 3 "$TEST_ROOT/stderr.txt")"
grep -q 'Unable to initialize GTK' "$TEST_ROOT/stderr.txt" ||
    fail "the toolkit did not say why: $(tail -n 3 "$TEST_ROOT/stderr.txt")"
note "passed"
