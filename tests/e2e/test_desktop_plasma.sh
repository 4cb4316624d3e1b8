#!/usr/bin/env bash
# KDE Plasma (plasmashell on X11, on a session bus of its own): a change shows the picture on
# the desktop; a plasmashell that does not answer is reported as such, not as a refusal; one
# without any desktop loaded is a failure, never a success.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v plasmashell >/dev/null || fail "plasmashell is not installed (scripts/setup.sh test)"

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No GPU here: Qt Quick draws in software.
export QT_QUICK_BACKEND=software NO_AT_BRIDGE=1 KDE_FULL_SESSION=true XDG_CURRENT_DESKTOP=KDE
readonly PLASMA_LIMIT=60 # plasmashell's first start builds its caches

start_session_bus
plasmashell --no-respawn >"$TEST_ROOT/plasma.log" 2>&1 &
PLASMA_PID=$!
SESSION_PIDS+=("$PLASMA_PID")

# plasma_script SCRIPT: what the script printed, through plasmashell's scripting interface.
plasma_script()
{
    gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
        --method org.kde.PlasmaShell.evaluateScript "$1" 2>/dev/null
}
deadline=$((SECONDS + PLASMA_LIMIT))
until plasma_script 'print(desktops().length)' | grep -q "'[1-9]"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "plasmashell loaded no desktop: $(tail -n 3 "$TEST_ROOT/plasma.log")"
    sleep 0.5
done

read -r width height < <(screen_size)
centre=$((width / 2)),$((height / 2))

# wait_desktop_colour '#RRGGBB': waits until the middle of the screen shows that colour.
wait_desktop_colour()
{
    local want got deadline=$((SECONDS + 30))
    want=$(rgb_of "$1")
    while got=$(root_colour_at "$centre"); ! close_colour "$got" "$want"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the desktop shows ($got), expected ($want)"
        sleep 0.2
    done
}

# expect_failure WHAT STDERR-PATTERN FOLDER: one change with -e ends with the box of error 0 and
# status 1, and standard error says why. Prints how long the box took, in ms.
expect_failure()
{
    local what=$1 pattern=$2 folder=$3 started
    started=$(date +%s%N)
    timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" -e -l -f "$folder" 2>"$TEST_ROOT/err" &
    ZELK_WRAPPER=$!
    ZELK_PID=$ZELK_WRAPPER
    OWNED_PIDS+=("$ZELK_WRAPPER")
    wait_window "Fehler Nummer: 0" >/dev/null
    note "$what: the box came after $((($(date +%s%N) - started) / 1000000)) ms"
    answer_box "Fehler Nummer: 0"
    wait_zelk_exit
    expect_exit_code 1 "$what"
    grep -q "$pattern" "$TEST_ROOT/err" || fail "$what: standard error says: $(cat "$TEST_ROOT/err")"
}

note "a change shows the picture on Plasma's desktop"
green=$(make_folder green)
make_picture "$green/green.bmp" '#00ff00'
started=$(date +%s%N)
run_zelk -e -l -f "$green"
expect_exit_code 0 "zelk -e -l -f $green"
wait_desktop_colour '#00ff00'
note "the picture showed $((($(date +%s%N) - started) / 1000000)) ms after the start"

note "plasmashell stopped: no answer in time, which is no refusal"
red=$(make_folder red)
make_picture "$red/red.bmp" '#ff0000'
kill -STOP "$PLASMA_PID"
expect_failure "plasmashell stopped" "no answer within" "$red"
! grep -q "lehnt\|refuse" "$TEST_ROOT/err" || fail "a time-out reported as a refusal: $(cat "$TEST_ROOT/err")"
kill -CONT "$PLASMA_PID"

note "plasmashell without any desktop loaded: a failure, never a success"
plasma_script 'desktops().forEach(function (d) { d.remove(); })' >/dev/null
deadline=$((SECONDS + WAIT_LIMIT))
until plasma_script 'print(desktops().length)' | grep -q "'0"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the desktops could not be removed: $(plasma_script 'print(desktops().length)')"
    sleep 0.2
done
blue=$(make_folder blue)
make_picture "$blue/blue.bmp" '#0000ff'
expect_failure "no desktop loaded" "no desktop to set" "$blue"
note "passed"
