#!/usr/bin/env bash
# The program and its gui (zelk-gui.so, loaded only for a window or a box): a copy of
# the program without it still changes the picture with -e, and a start that needs a window
# says what is missing and ends with 1 instead of crashing. Without any display, -e writes its
# boxes to standard error instead, and ends with 1 where its change failed.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/olive.jpg" '#808000'
alone="$TEST_ROOT/alone"
mkdir -p "$alone"
cp "$ZELK_BIN" "$alone/zelk"

note "-e -l without the gui module: the change, exit 0"
ZELK_BIN="$alone/zelk" run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l without zelk-gui.so"
expect_root_covered '#808000'
expect_setting Last LastNumber 0

note "a window without the gui module: exit 1, and the module named on standard error"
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

# Without a display no box can open, and the toolkit is not even loaded for one: each box goes
# to standard error, and the change's status stays what it was.
# arguments | exit code | the lines standard error must hold (separated by "|")
no_display_cases=(
    "-e -l -f $empty|1|the box \"oO\" says:|  Keine Bilder Vorhanden!"
    "-e -l -f $TEST_ROOT/nonexistent|1|  Der angegebene Ordner existiert nicht!|  Keine Bilder Vorhanden!"
    "-e -q|0|Unknown option 'q'"
    "-e -l -f $pictures -q|1|Unknown option 'q'|the box \"Fehler Nummer: 0\" says:"
)
for case in "${no_display_cases[@]}"; do
    IFS='|' read -r arguments code lines <<<"$case"
    note "no display at all: zelk $arguments ends with $code, its boxes on standard error"
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$ZELK_BIN" $arguments \
        2>"$TEST_ROOT/stderr.txt" || status=$?
    [ "$status" -eq "$code" ] ||
        fail "zelk $arguments without a display ended with $status: $(cat "$TEST_ROOT/stderr.txt")"
    IFS='|' read -ra wanted <<<"$lines"
    for line in "${wanted[@]}"; do
        grep -qF -- "$line" "$TEST_ROOT/stderr.txt" ||
            fail "zelk $arguments: standard error lacks \"$line\": $(cat "$TEST_ROOT/stderr.txt")"
    done
    ! grep -q 'GTK\|Gtk\|Gdk' "$TEST_ROOT/stderr.txt" ||
        fail "zelk $arguments started the toolkit: $(cat "$TEST_ROOT/stderr.txt")"
done
note "passed"
