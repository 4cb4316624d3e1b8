#!/usr/bin/env bash
# The program and its window part (zelk-gui.so, loaded only for a window or a box): a copy of
# the program without it still changes the picture with -e, and a start that needs a window
# says what is missing and ends with 1 instead of crashing.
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
note "passed"
