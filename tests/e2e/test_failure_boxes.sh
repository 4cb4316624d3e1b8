#!/usr/bin/env bash
# A change that fails shows its box, stores nothing, and the exit switch still ends with 0.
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
    expect_exit_code 0 "$name"
    cmp -s "$SETTINGS_FILE" "$TEST_ROOT/settings.before" ||
        fail "$name: the settings changed: $(cat "$SETTINGS_FILE")"
    expect_no_root_pixmap
    chmod -R u+rwx "$folder" 2>/dev/null || true
done
note "passed"
