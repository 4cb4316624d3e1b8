#!/usr/bin/env bash
# The program and its window part (zelk-gui.so, loaded only for a window or a box): a copy of
# the program without it still changes the picture with -e, and a start that needs a window
# says what is missing and ends with 1 instead of crashing. Without any display, -e needs the
# window part only for a box, which then cannot be shown: the toolkit says so, no crash.
# And the two parts meet only where the seam header says: the program exports what it declares,
# and the window part needs nothing else of the program.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

note "the seam: the program exports exactly the names its seam header declares"
seam_header="$E2E_DIR/../../src/core/toolkit_seam.h"
module="$(dirname "$ZELK_BIN")/zelk-gui.so"
# The names the header declares with ZELK_SEAM, one per line.
declared=$(sed -n -E 's/^(extern "C" )?ZELK_SEAM .*[ *&]([A-Za-z_][A-Za-z0-9_]*) *[(\[;].*/\2/p' \
    "$seam_header" | sort -u)
[ "$(wc -l <<<"$declared")" -gt 20 ] || fail "read too few names from $seam_header: $declared"
# Defined, strong symbols of the program's own (the C runtime's markers aside), by bare name.
exported=$(nm -D --defined-only "$ZELK_BIN" | awk '$2 ~ /^[BDRT]$/ && $3 !~ /@/ {print $3}' |
    c++filt | sed -E 's/\(.*//' | grep -v -x -E '_start|_IO_stdin_used|__bss_start|_edata|_end|__data_start' |
    sort -u)
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
[ -z "$extra" ] || fail "the program exports names the seam does not declare: $extra"
needed=$(nm -D --undefined-only "$module" | awk '$1 == "U" && $2 !~ /@/ {print $2}' | c++filt | sed -E 's/\(.*//' | grep -v -E '^(g|gtk|gdk|pango|cairo)_' | sort -u)
missing=$(comm -23 <(echo "$needed") <(echo "$declared"))
[ -z "$missing" ] || fail "the window part needs names the seam does not declare: $missing"
unexported=$(comm -23 <(echo "$declared" | grep -v -x ZelkRunWithToolkit) <(echo "$exported"))
[ -z "$unexported" ] || fail "the seam declares names the program does not export: $unexported"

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
