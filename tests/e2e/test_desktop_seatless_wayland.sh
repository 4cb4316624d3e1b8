#!/usr/bin/env bash
# A Wayland compositor without a seat (weston's headless backend: no input at all). GTK starts
# there, but a modal box crashed it (SIGSEGV) when the box took the seat's input. The program
# now sees from the session that no box can open and writes each box to standard error
# instead: no crash, the detail and the box's text on standard error, and the exit code of -e
# as anywhere else. Where GDK_BACKEND sends the toolkit to an X server instead, the box opens.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh test)"
runtime=$TEST_ROOT/runtime
mkdir -m 700 "$runtime"
socket=zelk-seatless
# The kiosk shell and no input method: weston starts no helper clients of its own.
printf '[core]\nshell=kiosk-shell.so\n[input-method]\npath=\n' >"$TEST_ROOT/weston.ini"
# Started directly, so that the cleanup's signal reaches weston itself.
XDG_RUNTIME_DIR=$runtime weston --config="$TEST_ROOT/weston.ini" \
    --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$TEST_ROOT/weston.log" 2>&1 &
weston_pid=$!
OWNED_PIDS+=("$weston_pid")
# weston_listening: whether weston opened its socket; else the end of its log.
weston_listening() { [ -S "$runtime/$socket" ] || { tail -n 5 "$TEST_ROOT/weston.log" && false; }; }
wait_for "$WAIT_LIMIT" "weston did not open its socket" weston_listening
note "weston $(weston --version | awk '{print $2}') runs headless on $socket"
x_display=$DISPLAY

stderr_file=$TEST_ROOT/stderr.txt

# running_with_line LINE: whether standard error holds the line while the program runs; else
# prints standard error.
running_with_line()
{
    if ! grep -qF -- "$1" "$stderr_file" || ! kill -0 "$ZELK_PID" 2>/dev/null; then
        cat "$stderr_file"
        return 1
    fi
}
# seatless ARGS...: runs the program in the foreground with only the compositor in its
# environment (no DISPLAY); its exit code goes to ZELK_STATUS, standard error to stderr_file.
seatless()
{
    ZELK_STATUS=0
    env -u DISPLAY "WAYLAND_DISPLAY=$socket" "XDG_RUNTIME_DIR=$runtime" \
        timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" "$@" 2>"$stderr_file" || ZELK_STATUS=$?
    [ "$ZELK_STATUS" -ne 124 ] || fail "zelk $* did not end within $ZELK_RUN_LIMIT s"
}

# expect_stderr WHAT LINE...: standard error holds each line (as a fixed string).
expect_stderr()
{
    local what=$1 line
    shift
    for line in "$@"; do
        grep -qF -- "$line" "$stderr_file" ||
            fail "$what: standard error lacks \"$line\": $(cat "$stderr_file")"
    done
}

empty=$(make_folder empty)
broken=$(make_folder broken)
echo "no picture in here" >"$broken/broken.jpg"
write_settings "[Last]
LastFolder=$empty"

# arguments | exit code | the lines standard error must hold (separated by "|")
cases=(
    "-e -l -f $broken|1|$broken/broken.jpg|the box \"Fehler Nummer: 0\" says:|  Es ist ein Fehler aufgetreten:"
    "-e -l -f $empty|1|the box \"oO\" says:|  Keine Bilder Vorhanden!"
    "-e -l -f $TEST_ROOT/nonexistent|1|  Der angegebene Ordner existiert nicht!|  Keine Bilder Vorhanden!"
    "-e -l -f $empty -q|1|Unknown option 'q'|  Keine Bilder Vorhanden!"
    "-e -q|0|Unknown option 'q'"
)
for case in "${cases[@]}"; do
    IFS='|' read -r arguments code lines <<<"$case"
    note "zelk $arguments: exit $code, the boxes on standard error, no crash"
    # shellcheck disable=SC2086 # the arguments are words
    seatless $arguments
    expect_exit_code "$code" "zelk $arguments under a seat-less compositor"
    IFS='|' read -ra wanted <<<"$lines"
    expect_stderr "zelk $arguments" "${wanted[@]}"
    # The toolkit was not loaded for a box it could not show.
    ! grep -q 'Gdk\|Gtk' "$stderr_file" || fail "zelk $arguments started GTK: $(cat "$stderr_file")"
done

note "with an X server beside it, GTK still takes the compositor: no box either"
ZELK_STATUS=0
env "DISPLAY=$x_display" "WAYLAND_DISPLAY=$socket" "XDG_RUNTIME_DIR=$runtime" \
    timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" -e -l -f "$empty" 2>"$stderr_file" || ZELK_STATUS=$?
expect_exit_code 1 "zelk -e -l beside an X server"
expect_stderr "zelk -e -l beside an X server" "  Keine Bilder Vorhanden!"

note "GDK_BACKEND=x11: the toolkit goes to the X server, and the box opens there"
DISPLAY=$x_display WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$runtime GDK_BACKEND=x11 \
    start_zelk -e -l -f "$empty"
answer_box oO
wait_zelk_exit
expect_exit_code 1 "zelk -e -l with GDK_BACKEND=x11"

# The window itself starts on the compositor; its boxes go to standard error as well, and a
# quit signal ends it as usual.
# arguments | the line standard error must hold
window_cases=(
    "-l -f $empty|  Keine Bilder Vorhanden!"
    "-q|Unknown option 'q'"
)
for case in "${window_cases[@]}"; do
    IFS='|' read -r arguments line <<<"$case"
    note "the window with $arguments: its box on standard error, SIGTERM ends it"
    # shellcheck disable=SC2086 # the arguments are words
    env -u DISPLAY "WAYLAND_DISPLAY=$socket" "XDG_RUNTIME_DIR=$runtime" \
        timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" $arguments 2>"$stderr_file" &
    ZELK_WRAPPER=$!
    OWNED_PIDS+=("$ZELK_WRAPPER")
    # The program itself, timeout's child: the cleanup must reach it too.
    ZELK_PID=$(wait_for "$WAIT_LIMIT" "zelk $arguments did not start" started_zelk)
    OWNED_PIDS+=("$ZELK_PID")
    wait_for "$WAIT_LIMIT" "zelk $arguments: no \"$line\" while it runs" running_with_line "$line"
    kill -TERM "$ZELK_PID"
    wait_zelk_exit
    expect_exit_code 0 "SIGTERM to the window with $arguments"
done

kill -TERM "$weston_pid"
wait "$weston_pid" 2>/dev/null || true
note "passed"
