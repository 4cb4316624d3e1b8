#!/usr/bin/env bash
# Keys typed into the main window right after its start, under a window manager, where the focus
# is in the hours field: "A" opens the About dialog ("Info"), other letters do nothing, and none
# of them changes or blanks the number; digits still go into the field.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup.sh test)"
pictures=$(make_folder pictures)
make_picture "$pictures/grau.jpg" '#808080'
# The About dialog reads its two text pages from the working folder.
about=$(make_folder about)
cp "$E2E_DIR/../../readme.txt" "$E2E_DIR/../../changelog.txt" "$about/"
cd "$about"

# field_text WINDOW: the text of the focused field, as a person would read it back: select all
# of it (Ctrl+A), which hands the selection to the X server's PRIMARY selection.
field_text()
{
    press_keys "$1" ctrl+a
    # Nothing is selected in an empty field: no owner, nothing to read.
    WAIT_INTERVAL=0.2 wait_until "$WAIT_LIMIT" xclip -o -selection primary 2>/dev/null || true
}

# expect_field WINDOW TEXT WHAT
expect_field()
{
    local got
    got=$(field_text "$1")
    [ "$got" = "$2" ] || fail "$3: the hours field reads \"$got\", expected \"$2\""
}

start_window_manager
start_zelk -f "$pictures"
frame=$(wait_window Zelk)

note "letters in the hours field leave its number alone"
press_keys "$frame" x
expect_field "$frame" 0 "after x"
press_keys "$frame" shift+q period minus space
expect_field "$frame" 0 "after Q . - and a space"

note "A opens the About dialog wherever the focus is"
press_keys "$frame" a
info=$(wait_window Info)
press_keys "$info" alt+F4 # closed through the window manager, as by its close box
wait_gone "$info" || fail "the About dialog did not close"
expect_field "$frame" 0 "after A"

note "digits still go into the field"
press_keys "$frame" 3
expect_field "$frame" 3 "after 3"

press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X"
note "passed"
