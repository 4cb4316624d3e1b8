#!/usr/bin/env bash
# Faults of the session around the program: a settings file that is a directory or full of
# garbage, a signal in the middle of a change, and the X server going away. The program never
# crashes or hangs, keeps what it stored, and never overwrites a file it only read.
# (Signals with a box open are in test_signals.sh.)
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/red.jpg" '#ff0000'
make_picture "$pictures/green.bmp" '#00ff00'

# ------------------------------------------------------------------ hostile settings files

make_directory() { mkdir "$SETTINGS_FILE"; }
make_binary_garbage() { head -c 4096 /dev/urandom >"$SETTINGS_FILE"; }
make_text_garbage()
{
    {
        printf '[Last\nLastNumber=99999999999999999999999\n=no key\n[]\n'
        printf 'LastFolder=\xff\xfe/not utf-8\n[Config]\nIncludeSubDirs=vielleicht\n'
        head -c 20000 /dev/zero | tr '\0' 'x'
        printf '\n[Last]\nLastNumber=-7\n\\\n'
    } >"$SETTINGS_FILE"
}

snapshot() { if [ -d "$SETTINGS_FILE" ]; then echo directory; else md5sum <"$SETTINGS_FILE"; fi; }

# what | make it | box of a run that must store a value ("" = none). Binary garbage holds NUL
# bytes, at which the parser stops: a save would lose the rest, so it is refused.
settings_cases=(
    "a directory|make_directory|Zelk Warnung"
    "binary garbage|make_binary_garbage|Zelk Warnung"
    "text garbage|make_text_garbage|"
)
for case in "${settings_cases[@]}"; do
    IFS='|' read -r what make box <<<"$case"
    rm -rf "$SETTINGS_FILE"
    "$make"
    before=$(snapshot)

    note "settings file is $what: a read-only run ends with 0 and leaves it as it was"
    run_zelk -e
    expect_exit_code 0 "zelk -e with $what as settings"
    start_zelk -f "$TEST_ROOT/nonexistent"
    answer_box "Zelk Error"
    wait_window Zelk >/dev/null
    kill -TERM "$ZELK_PID"
    wait_zelk_exit
    expect_exit_code 0 "window run with $what as settings"
    [ "$(snapshot)" = "$before" ] || fail "a run that stored nothing changed the settings ($what)"

    note "settings file is $what: a change still works and ends with 0"
    if [ -n "$box" ]; then
        start_zelk -e -l -f "$pictures"
        answer_box "$box"
        wait_zelk_exit
    else
        run_zelk -e -l -f "$pictures" # in the foreground: without a box it ends at once
    fi
    expect_exit_code 0 "zelk -e -l with $what as settings"
    expect_root_pixmap
done

# ------------------------------------------------------------- a signal during a change

# A large picture makes each change take a while, so the signals land inside one.
make_picture "$pictures/large.jpg" '#0000ff' 6000x4000
rm -rf "$SETTINGS_FILE"
for signal in TERM INT HUP; do
    # From the start of OnInit on a signal is held until its handler is in place; only one
    # that comes while the loader still maps the libraries (the first few milliseconds) kills.
    for delay in 0.2 0.5 1.1; do
        # -l changes at once, -t 1 every second after that.
        start_zelk -l -t 1 -f "$pictures"
        sleep "$delay"
        kill "-$signal" "$ZELK_PID"
        wait_zelk_exit
        expect_exit_code 0 "SIG$signal $delay s into a run of changes"
        # The folder given with -f is on disk however early the signal came.
        expect_setting Last LastFolder "$pictures"
    done
done
note "SIGTERM, SIGINT and SIGHUP during changes ended the program with 0, settings on disk"

# ----------------------------------------------------------------- the X server goes away

# A private server this part can end; the test's own server stays for the others.
start_private_server()
{
    start_xvfb 800x600x24 || fail "the private Xvfb did not start"
    PRIVATE_XVFB=$XVFB_PID
    OWNED_PIDS+=("$PRIVATE_XVFB")
    PRIVATE_DISPLAY=$XVFB_DISPLAY
}

# what is going on | extra arguments | what to wait for before the server dies
x_cases=(
    "the window is open|-f $pictures|Zelk"
    "changes are running|-t 1 -f $pictures|Zelk"
    "a box is open|-f $TEST_ROOT/nonexistent|Zelk Error"
)
for case in "${x_cases[@]}"; do
    IFS='|' read -r what args window <<<"$case"
    note "X server killed while $what"
    start_private_server
    errors=$TEST_ROOT/stderr
    # shellcheck disable=SC2086 # the arguments are split on purpose
    DISPLAY=$PRIVATE_DISPLAY start_zelk $args 2>"$errors"
    DISPLAY=$PRIVATE_DISPLAY wait_window "$window" >/dev/null
    kill -KILL "$PRIVATE_XVFB"
    wait "$PRIVATE_XVFB" 2>/dev/null || true
    wait_zelk_exit
    # GDK ends the program with exit(1) when its display is lost: an orderly exit, not a
    # signal. Settings were written when they changed, so nothing is lost.
    [ "$ZELK_STATUS" -eq 1 ] ||
        fail "after the X server died while $what: exit code $ZELK_STATUS, expected 1"
    ! grep -Eiq 'segmentation|core dumped|AddressSanitizer|runtime error|terminate called' \
        "$errors" || fail "crash report after the X server died while $what: $(cat "$errors")"
done
expect_setting Last LastFolder "$pictures"
note "passed"
