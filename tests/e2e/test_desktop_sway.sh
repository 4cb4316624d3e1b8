#!/usr/bin/env bash
# Under a real wlroots compositor (sway, headless) the program changes the wallpaper as a user
# of that session: twice in a row through swaybg, as on a compositor without sway's socket, then
# through sway's own IPC, found without SWAYSOCK too, which ends the swaybg of before and
# cannot take every file name.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

for program in sway swaybg grim; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/setup.sh test)"
done

# As root, the compositor and its clients run as nobody.
as_session_user
as_user=("${AS_SESSION_USER[@]}")
RUNTIME=$TEST_ROOT/runtime
mkdir -m 700 "$RUNTIME"
[ ${#as_user[@]} -eq 0 ] || chown nobody "$HOME" "$RUNTIME"
printf 'output HEADLESS-1 resolution 800x600 position 0,0\n' >"$TEST_ROOT/sway.config"
chmod 644 "$TEST_ROOT/sway.config"

# The compositor's clients get only what such a session gives them.
session_env=(env -i "PATH=$PATH" "HOME=$HOME" LANG=C.UTF-8 "XDG_RUNTIME_DIR=$RUNTIME")

start_headless_sway "$RUNTIME" "$TEST_ROOT/sway.config" "${as_user[@]}" "${session_env[@]}"
session_env+=("WAYLAND_DISPLAY=$SWAY_WAYLAND_DISPLAY")

# running PID: the process has not ended (an ended one may wait to be collected a long time).
running() { grep -q '^State:[[:space:]]*[^Z]' "/proc/$1/status" 2>/dev/null; }

# The swaybg processes of this compositor's session, whoever started them.
session_swaybgs()
{
    local pid
    for pid in $(pgrep -x swaybg); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$RUNTIME" &&
            echo "$pid"
    done
}

# stop_session_swaybgs: the swaybg processes the program started outlive it on purpose; the test
# ends them with the compositor.
stop_session_swaybgs()
{
    local pid
    for pid in $(session_swaybgs); do kill -KILL "$pid" 2>/dev/null || true; done
}
trap 'stop_session_swaybgs; cleanup' EXIT

# swaybg_count N: whether N swaybg processes run in the session; else what they are.
swaybg_count()
{
    local pid pids
    pids=$(session_swaybgs)
    [ "$(grep -c . <<<"$pids")" -eq "$1" ] && return 0
    for pid in $pids; do
        tr '\0' ' ' <"/proc/$pid/cmdline"
        grep SigBlk "/proc/$pid/status"
    done
    return 1
}

# screen_colour X,Y: the colour the compositor shows there, "R,G,B".
screen_colour()
{
    local shot=$TEST_ROOT/shot.png
    rm -f "$shot"
    "${as_user[@]}" "${session_env[@]}" grim "$HOME/shot.png" || fail "grim could not take a picture"
    mv "$HOME/shot.png" "$shot"
    convert "$shot" -format "%[fx:int(255*p{$1}.r+0.5)],%[fx:int(255*p{$1}.g+0.5)],%[fx:int(255*p{$1}.b+0.5)]" info:
}

# screen_shows '#RRGGBB': whether the middle of the screen shows that colour; else what it shows.
screen_shows()
{
    local got
    got=$(screen_colour 400,300)
    close_colour "$got" "$(rgb_of "$1")" || { echo "($got)" && false; }
}

# wait_screen_colour '#RRGGBB': waits until the middle of the screen shows that colour.
wait_screen_colour()
{
    wait_for "$WAIT_LIMIT" "the screen does not show ($(rgb_of "$1"))" screen_shows "$1"
}

# zelk_in_session ENV... -- ARGS...: the program as a client of the compositor, in the
# background (ZELK_PID); extra variables come before --.
zelk_in_session()
{
    local extra=()
    while [ "$1" != -- ]; do
        extra+=("$1")
        shift
    done
    shift
    timeout -k 5 "$ZELK_RUN_LIMIT" "${as_user[@]}" "${session_env[@]}" "${extra[@]}" \
        "$ZELK_BIN" "$@" 2>"$TEST_ROOT/zelk.err" &
    ZELK_WRAPPER=$!
    ZELK_PID=$ZELK_WRAPPER
    OWNED_PIDS+=("$ZELK_WRAPPER")
}

red=$(make_folder red)
blue=$(make_folder blue)
make_picture "$red/red.bmp" '#ff0000'
make_picture "$blue/blue.bmp" '#0000ff'
chmod -R a+rX "$TEST_ROOT"

# sway's socket out of reach (SWAYSOCK names none), as for a compositor without it: swaybg.
no_ipc=SWAYSOCK=$TEST_ROOT/no-sway-ipc.sock
note "two changes with -e without sway's socket: one swaybg, the second picture"
for folder in "$red" "$blue"; do
    zelk_in_session "$no_ipc" -- -e -l -f "$folder"
    wait_zelk_exit
    expect_exit_code 0 "zelk -e -l -f $folder"
done
wait_screen_colour '#0000ff'
wait_for "$WAIT_LIMIT" "not one swaybg left running" swaybg_count 1
swaybg=$(session_swaybgs)
grep -q "$blue/blue.bmp" <(tr '\0' '\n' <"/proc/$swaybg/cmdline") || fail "the swaybg left shows another picture"
grep -q '^SigBlk:[[:space:]]*0*$' "/proc/$swaybg/status" ||
    fail "swaybg started with signals blocked: $(grep SigBlk "/proc/$swaybg/status")"

# As from a timer or cron: only WAYLAND_DISPLAY, no SWAYSOCK and no desktop name. sway is known
# as the compositor by its Wayland socket, and its own IPC socket is where sway opens it.
note "then a change as a job without sway's variables: sway's picture, no swaybg of ours left"
green=$(make_folder green)
make_picture "$green/green.bmp" '#00ff00'
chmod -R a+rX "$green"
started=$(date +%s%N)
zelk_in_session -- -e -l -f "$green"
wait_zelk_exit
expect_exit_code 0 "zelk -e -l -f $green without SWAYSOCK"
wait_screen_colour '#00ff00'
note "the picture showed $((($(date +%s%N) - started) / 1000000)) ms after the start"
deadline=$((SECONDS + WAIT_LIMIT))
while running "$swaybg"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the swaybg of the earlier change ($swaybg) is still running"
    sleep 0.1
done
sways_own=$(session_swaybgs)
[ -n "$sways_own" ] || fail "sway started no swaybg of its own"
for pid in $sways_own; do
    tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^WAYLAND_SOCKET=' ||
        fail "swaybg $pid is not sway's own: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
done

# sway's own background covers any swaybg started after it: a new one would change nothing.
note "swaybg while sway's own background shows: a failure box; sway's own is left alone"
yellow=$(make_folder yellow)
make_picture "$yellow/yellow.bmp" '#ffff00'
chmod -R a+rX "$yellow"
zelk_in_session "$no_ipc" "DISPLAY=$DISPLAY" GDK_BACKEND=x11 NO_AT_BRIDGE=1 -- -e -l -f "$yellow"
answer_box "Fehler Nummer: 0"
wait_zelk_exit
expect_exit_code 1 "zelk -e -l -f $yellow with sway's own swaybg running"
grep -q "covered" "$TEST_ROOT/zelk.err" || fail "no reason on standard error: $(cat "$TEST_ROOT/zelk.err")"
for pid in $sways_own; do
    running "$pid" || fail "sway's own swaybg $pid was ended"
done
[ "$(session_swaybgs)" = "$sways_own" ] || fail "a swaybg was left: $(session_swaybgs)"
wait_screen_colour '#00ff00'

note "a name with a line break under sway's IPC: a failure box, never a success"
odd=$(make_folder odd)
make_picture "$odd/x.bmp" '#00ff00'
mv "$odd/x.bmp" "$odd/line
break.bmp"
chmod -R a+rX "$odd"
# The box opens on the X server: the headless compositor has no seat for a window.
zelk_in_session "SWAYSOCK=$SWAYSOCK" "DISPLAY=$DISPLAY" GDK_BACKEND=x11 NO_AT_BRIDGE=1 -- \
    -e -l -f "$odd"
answer_box "Fehler Nummer: 0"
wait_zelk_exit
grep -q "line break" "$TEST_ROOT/zelk.err" || fail "no reason on standard error: $(cat "$TEST_ROOT/zelk.err")"
wait_screen_colour '#00ff00'
note "passed"
