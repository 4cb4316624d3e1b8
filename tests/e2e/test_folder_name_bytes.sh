#!/usr/bin/env bash
# A folder whose name is not valid UTF-8 (Latin-1, from an older system or an unpacked archive)
# is taken from the command line as the bytes it is, with and without the window: -e -l -f
# changes to a picture from it, and the window stores it so that the next start finds it again.
# (The toolkit's own reading of the command line dropped such an argument: the user got a usage
# box, and -e -l changed from the stored folder.)
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

latin1=$(make_folder "$(printf 'B\xfccher')")
make_picture "$latin1/blau.jpg" '#0000c0'
other=$(make_folder other)
make_picture "$other/rot.jpg" '#c00000'
write_settings "[Last]
LastFolder=$other"

note "-e -l -f with a Latin-1 folder name: the picture from that folder, the folder not stored"
run_zelk -e -l -f "$latin1"
expect_exit_code 0 "zelk -e -l -f LATIN1"
expect_root_covered '#0000c0'
expect_setting Last LastFolder "$other"

note "the window with -f and a Latin-1 folder name: a change from it, and the folder stored"
start_zelk -f "$latin1"
frame=$(wait_window Zelk)
send_keys "$frame" alt+Return
wait_title "$frame" '^Zelk << blau\.jpg >>$' >/dev/null
expect_root_covered '#0000c0'
send_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "zelk -f LATIN1, then Alt+X"
stored=$(setting Last LastFolder)
if [ -z "$stored" ] || [ "$stored" = "$other" ]; then
    fail "the folder was not stored: \"$stored\""
fi

note "the next start without -f changes from the stored Latin-1 folder"
run_zelk -e -l -f "$other"
expect_root_covered '#c00000'
run_zelk -e -l
expect_exit_code 0 "zelk -e -l from the stored folder"
expect_root_covered '#0000c0'
note "passed"
