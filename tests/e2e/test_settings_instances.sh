#!/usr/bin/env bash
# Two running instances share the settings file. What one stores survives the other's saves: a
# second start with -f stores its folder for good, although the first instance, changing the
# picture every second, still holds the old folder and stores its picture number after each
# change, and writes nothing when it ends. No save leaves a temporary file behind.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

first=$(make_folder first)
make_picture "$first/red.jpg" '#ff0000'
make_picture "$first/green.jpg" '#00ff00'
make_picture "$first/blue.bmp" '#0000ff'
second=$(make_folder second)
make_picture "$second/teal.jpg" '#008080'
write_settings "[Last]
LastFolder=$first
LastNumber=-2
[Config]
StartWithNewPic=0"

# window_of PID: the visible main window of that process (found by its _NET_WM_PID, its title
# checked exactly), waiting for it.
window_of() { wait_for "$WAIT_LIMIT" "no window of process $1" main_window_of "$1"; }

# main_window_of PID: the visible main window of that process.
main_window_of()
{
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" --name '^Zelk' 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ ^Zelk( <<.*>>)?$ ]] && echo "$w" && return 0
    done
    return 1
}

# wait_setting SECTION KEY VALUE: waits until the file holds that value.
wait_setting()
{
    wait_for "$WAIT_LIMIT" "setting $1/$2 did not become \"$3\"" setting_is "$1" "$2" "$3"
}

# setting_is SECTION KEY VALUE: whether the file holds that value; else prints the value.
setting_is()
{
    local got
    got=$(setting "$1" "$2")
    [ "$got" = "$3" ] || { echo "\"$got\"" && false; }
}

note "the first instance changes the picture every second"
start_zelk -t 1 -f "$first"
timer_pid=$ZELK_PID
timer_wrapper=$ZELK_WRAPPER
timer_window=$(window_of "$timer_pid")
title=$(wait_title "$timer_window" '^Zelk << .* >>$')

note "a second instance starts with -f: its folder is stored"
start_zelk -f "$second"
window_of "$ZELK_PID" >/dev/null
wait_setting Last LastFolder "$second"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "the second instance, ended with SIGTERM"

note "the first instance's next changes store their numbers and keep that folder"
for _ in 1 2 3; do
    title=$(wait_new_title "$timer_window" "$title")
    picture=$(title_picture "$title")
    [ -e "$first/$picture" ] || fail "the first instance showed \"$picture\", not from $first"
    expect_setting Last LastFolder "$second"
done
number=$(setting Last LastNumber)
[[ $number =~ ^[012]$ ]] || fail "LastNumber is \"$number\" after changes in a folder of three"

note "ending the first instance writes nothing from its memory"
ZELK_PID=$timer_pid
ZELK_WRAPPER=$timer_wrapper
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "the first instance, ended with SIGTERM"
expect_setting Last LastFolder "$second"
expect_setting Config StartWithNewPic 0

leftovers=$(find "$HOME" -maxdepth 1 -name '*Zelk_Settings*' ! -name Zelk_Settings.ini)
[ -z "$leftovers" ] || fail "saves left files behind: $leftovers"
note "passed"
