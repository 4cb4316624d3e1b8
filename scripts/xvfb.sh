# The one way the tests, the demo and the benchmarks start a virtual X server. Source it, then
# call start_xvfb [SCREEN]; it sets XVFB_PID and XVFB_DISPLAY (":N") and leaves DISPLAY alone.
# The caller stops the server (kill "$XVFB_PID"). SCREEN defaults to 1280x1024x24.
# shellcheck shell=bash

# Xvfb picks a free display itself (-displayfd) and writes its number once it accepts
# clients, so there is neither a race for a number nor a wait for a socket. -noreset keeps the
# server's state (and a retained root pixmap) when its last client leaves.
start_xvfb()
{
    local screen=${1:-1280x1024x24} fifo number=
    fifo=$(mktemp -u /tmp/zelk-xvfb.XXXXXX)
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    XVFB_PID=$!
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "start_xvfb: Xvfb did not start" >&2
        kill -KILL "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        return 1
    fi
    # shellcheck disable=SC2034 # read by the caller
    XVFB_DISPLAY=":$number"
}
