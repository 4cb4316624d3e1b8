#!/usr/bin/env bash
# A change with the exit switch that fails shows its box, stores nothing, and ends with 1 once
# the box is answered, so that scripts and login jobs can tell. The same holds where the run
# starts with a box before its change (a missing -f folder, a malformed command line). A file
# name is printed on standard error with its control characters escaped.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

# Each fill_* function puts the folder's content in place; the folder is $1.
fill_empty() { :; }
fill_corrupt_jpg() { echo "no picture in here" >"$1/broken.jpg"; }
fill_zero_byte_bmp() { : >"$1/empty.bmp"; }
fill_directory_named_jpg() { mkdir "$1/x.jpg"; }
fill_dangling_link() { ln -s "$1/deleted-long-ago.jpg" "$1/gone.jpg"; }
fill_unreadable_picture()
{
    make_picture "$1/secret.jpg" '#123456'
    chmod 000 "$1/secret.jpg"
}
fill_unreadable_folder()
{
    make_picture "$1/inside.jpg" '#123456'
    chmod 000 "$1"
}
forget_folder() { rmdir "$1"; }

# name | expected caption | fill function | "user" when it must run without root's rights
cases=(
    "empty folder|oO|fill_empty|"
    "corrupt JPEG|Fehler Nummer: 0|fill_corrupt_jpg|"
    "zero-byte BMP|Fehler Nummer: 0|fill_zero_byte_bmp|"
    "only a directory named x.jpg|oO|fill_directory_named_jpg|"
    "dangling symlink gone.jpg|Fehler Nummer: 2|fill_dangling_link|"
    "stored folder that no longer exists|Zelk Warnung|forget_folder|"
    "unreadable picture|Fehler Nummer: 13|fill_unreadable_picture|user"
    "unreadable folder|Zelk Warnung|fill_unreadable_folder|user"
)

# Root reads every file, so the permission cases run as an unprivileged user.
unprivileged=
if [ "$(id -u)" -eq 0 ]; then
    if runuser -u nobody -- true 2>/dev/null; then
        unprivileged=nobody
    else
        unprivileged=none
    fi
fi

index=0
for case in "${cases[@]}"; do
    IFS='|' read -r name caption fill needs_user <<<"$case"
    index=$((index + 1))
    run_as=
    if [ -n "$needs_user" ]; then
        if [ "$unprivileged" = none ]; then
            note "SKIP $name: running as root and runuser -u nobody does not work here"
            continue
        fi
        run_as=$unprivileged
    fi
    note "$name: box \"$caption\", nothing stored"

    folder=$(make_folder "case$index")
    # The folder comes from the settings, so an unchanged file proves nothing was stored.
    write_settings "[Last]
LastFolder=$folder
LastNumber=5"
    [ -z "$run_as" ] || chown -R "$run_as" "$HOME" "$folder"
    "$fill" "$folder"
    cp "$SETTINGS_FILE" "$TEST_ROOT/settings.before"

    ZELK_RUN_AS=$run_as start_zelk -e -l
    answer_box "$caption"
    wait_zelk_exit
    expect_exit_code 1 "$name"
    cmp -s "$SETTINGS_FILE" "$TEST_ROOT/settings.before" ||
        fail "$name: the settings changed: $(cat "$SETTINGS_FILE")"
    expect_no_root_pixmap
    chmod -R u+rwx "$folder" 2>/dev/null || true
done

# Here the toolkit starts first, to show the box due before the change; the change's status
# comes out all the same.
empty=$(make_folder empty)
pictures=$(make_folder pictures)
make_picture "$pictures/teal.jpg" '#008080'
# what | stored folder | arguments | the boxes in order | exit code
start_cases=(
    "missing -f folder, stored folder empty|$empty|-e -l -f $TEST_ROOT/nonexistent|Zelk Error,oO|1"
    "malformed command line, empty folder|$pictures|-e -l -f $empty -q|Zelk,oO|1"
    "malformed command line, the change works|$empty|-e -l -f $pictures -q|Zelk|0"
)
for case in "${start_cases[@]}"; do
    IFS='|' read -r name stored arguments boxes code <<<"$case"
    note "$name: boxes $boxes, exit $code"
    write_settings "[Last]
LastFolder=$stored"
    # shellcheck disable=SC2086 # the arguments are words
    start_zelk $arguments
    IFS=, read -ra captions <<<"$boxes"
    for caption in "${captions[@]}"; do
        answer_box "$caption"
    done
    wait_zelk_exit
    expect_exit_code "$code" "$name"
done

note "a file name with terminal control sequences is printed escaped"
hostile=$(make_folder hostile)
name=$'paint\e[31mred\e]0;retitled\a\nsecond line.jpg'
echo "no picture in here" >"$hostile/$name"
start_zelk -e -l -f "$hostile" 2>"$TEST_ROOT/stderr.txt"
answer_box "Fehler Nummer: 0"
wait_zelk_exit
expect_exit_code 1 "a corrupt picture with control characters in its name"
detail=$(grep -F "$hostile/paint" "$TEST_ROOT/stderr.txt") ||
    fail "no line on standard error names the picture: $(cat -v "$TEST_ROOT/stderr.txt")"
grep -qF 'paint\x1b[31mred\x1b]0;retitled\x07\nsecond line.jpg' <<<"$detail" ||
    fail "the name is not escaped as expected: $(cat -v <<<"$detail")"
! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$TEST_ROOT/stderr.txt" ||
    fail "standard error holds control characters: $(cat -v "$TEST_ROOT/stderr.txt")"
! grep -q '^second line' "$TEST_ROOT/stderr.txt" ||
    fail "the name's newline split the detail: $(cat -v "$TEST_ROOT/stderr.txt")"
note "passed"
