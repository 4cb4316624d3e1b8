#!/usr/bin/env bash
# Asked for its usage where no box can open (over ssh, on a console: no display at all), the
# program writes the usage text to the terminal, in German, and its exit code tells a request
# for help (0, the text on standard output) from a mistake (2, the text and the complaint on
# standard error). It never opens a window, and the toolkit's English "cannot start" is not
# all the person gets.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

out=$TEST_ROOT/out
err=$TEST_ROOT/err

# run_without_display ARGS...: the program with no X11 and no Wayland display to reach.
run_without_display()
{
    ZELK_STATUS=0
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$TEST_ROOT" \
        timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" "$@" >"$out" 2>"$err" || ZELK_STATUS=$?
    [ "$ZELK_STATUS" -ne 124 ] || fail "zelk $* did not end within $ZELK_RUN_LIMIT s"
}

# expect_usage FILE WHAT: FILE holds the German usage text with all six options.
expect_usage()
{
    grep -q '^Verwendung: zelk \[-f <str>\] \[-l\] \[-t <num>\] \[-s\] \[-m\] \[-e\]$' "$1" ||
        fail "$2: no German usage line in: $(cat "$1")"
    local option
    for option in '-f, --folder=<str>.*Startet im angegebenen Ordner' \
        '-l, --loadpicture.*Lädt beim Start ein neues Bild' \
        '-t, --time=<num>.*Wechselt nach angegebener Zeit (in Sekunden)' \
        '-s, --subdirs.*Lädt auch aus Unterverzeichnissen' \
        '-m, --minimize.*Startet das Programm minimiert' \
        '-e, --exit.*Beendet das Programm direkt wieder'; do
        grep -q -- "$option" "$1" || fail "$2: the option /$option/ is not listed: $(cat "$1")"
    done
}

# expect_no_english FILE WHAT
expect_no_english()
{
    ! grep -Eq 'Usage|Unknown|Unable|Error|option' "$1" || fail "$2: English text: $(cat "$1")"
}

for help in -h --help; do
    note "zelk $help: the usage text on standard output, exit code 0"
    run_without_display "$help"
    expect_exit_code 0 "zelk $help"
    expect_usage "$out" "zelk $help"
    expect_no_english "$out" "zelk $help"
    [ ! -s "$err" ] || fail "zelk $help wrote to standard error: $(cat "$err")"
done

# case|arguments|the complaint
mistakes=(
    "an unknown option|-x|^Unbekannte Option „x“$"
    "a time that is not a number|-l --time=bald|^„bald“ ist kein gültiger numerischer Wert für Option „time“\.$"
    "a folder option without its folder|-f|^Option „f“ erwartet einen Wert\.$"
    "a stray word|Bilder|^Unerwarteter Parameter „Bilder“$"
)
for mistake in "${mistakes[@]}"; do
    IFS='|' read -r what arguments complaint <<<"$mistake"
    note "$what ($arguments): the usage text and the complaint on standard error, exit code 2"
    # shellcheck disable=SC2086 # the arguments are words
    run_without_display $arguments
    expect_exit_code 2 "zelk $arguments"
    expect_usage "$err" "zelk $arguments"
    grep -q -- "$complaint" "$err" || fail "zelk $arguments: no /$complaint/ in: $(cat "$err")"
    expect_no_english "$err" "zelk $arguments"
    [ ! -s "$out" ] || fail "zelk $arguments wrote to standard output: $(cat "$out")"
done

note "a correct command line still leaves it to the toolkit, which cannot start"
run_without_display -l
[ "$ZELK_STATUS" -ne 0 ] || fail "zelk -l without a display ended with 0"
! grep -q Verwendung "$err" || fail "zelk -l printed the usage: $(cat "$err")"

note "with a display the usage stays in its box"
start_zelk -h
answer_box Zelk
frame=$(wait_window Zelk)
send_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "zelk -h with a display, then Alt+X"
note "passed"
