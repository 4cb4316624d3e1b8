#!/usr/bin/env bash
# The picture folder goes away while the timer runs (a network folder that drops out, a folder
# made unreadable): the next change shows its box, the program goes on, and once the folder is
# back the following change works again. Boxes do not pile up while one is open.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/red.jpg" '#ff0000'
make_picture "$pictures/green.jpg" '#00ff00'
make_picture "$pictures/blue.bmp" '#0000ff'

# Root reads every folder, so the unreadable case runs as an unprivileged user.
unprivileged=
if [ "$(id -u)" -ne 0 ]; then
    unprivileged=$(id -un)
elif runuser -u nobody -- true 2>/dev/null; then
    unprivileged=nobody
fi

take_away_by_moving() { mv "$pictures" "$pictures.away"; }
bring_back_by_moving() { mv "$pictures.away" "$pictures"; }
take_away_by_chmod() { chmod 000 "$pictures"; }
bring_back_by_chmod() { chmod 755 "$pictures"; }

# how | take away | bring back | user to run as
cases=("moved away|take_away_by_moving|bring_back_by_moving|")
if [ -n "$unprivileged" ]; then
    cases+=("made unreadable|take_away_by_chmod|bring_back_by_chmod|$unprivileged")
else
    note "SKIP made unreadable: running as root and runuser -u nobody does not work here"
fi

for case in "${cases[@]}"; do
    IFS='|' read -r how take_away bring_back run_as <<<"$case"
    note "folder $how while the timer runs"
    rm -f "$SETTINGS_FILE"
    if [ -n "$run_as" ]; then
        chown -R "$run_as" "$HOME"
    fi
    ZELK_RUN_AS=$run_as start_zelk -t 1 -f "$pictures"
    frame=$(wait_window Zelk)
    title=$(wait_title "$frame" '^Zelk << .+ >>$')

    "$take_away"
    box=$(wait_window "Zelk Warnung")
    # The timer goes on behind the open box; it must not stack box on box.
    sleep 3
    open=$(windows_titled "Zelk Warnung" | wc -l)
    [ "$open" -eq 1 ] || fail "$open boxes open after the folder was $how, expected 1"
    kill -0 "$ZELK_PID" || fail "zelk ended when the folder was $how"

    "$bring_back"
    answer_box "Zelk Warnung"
    # Any box that came up before the folder was back is answered too.
    while [ -n "$(windows_titled "Zelk Warnung")" ]; do
        answer_box "Zelk Warnung"
    done
    # The next change works: the title names a picture again, a different one (the choice
    # never repeats the last picture).
    title=$(xdotool getwindowname "$frame")
    new=$(wait_new_title "$frame" "$title")
    title_picture "$new" >/dev/null
    [ -z "$(windows_titled "Zelk Warnung")" ] || fail "a change after the folder came back failed"

    kill -TERM "$ZELK_PID" # the program itself, also under runuser
    wait_zelk_exit
    expect_exit_code 0 "SIGTERM after the folder came back"
    # Checked once the timer has stopped: a change each second frees the pixmap it replaces,
    # possibly between reading the root's property and asking for that pixmap.
    expect_root_pixmap
    expect_setting Last LastFolder "$pictures"
done
note "passed"
