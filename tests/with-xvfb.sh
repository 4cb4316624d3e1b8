#!/usr/bin/env bash
# Runs one command on a private Xvfb server and stops the server afterwards.
# -noreset keeps the server's state (and the retained root pixmap) when the last client leaves.
# ZELK_XVFB_SCREEN overrides the screen geometry (default 1280x1024x24).
set -u
screen=${ZELK_XVFB_SCREEN:-1280x1024x24}
fifo=$(mktemp -u /tmp/zelk-xvfb.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
read -r -t 20 display_number <"$fifo"
rm -f "$fifo"
if [ -z "${display_number:-}" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    kill "$xvfb_pid" 2>/dev/null
    exit 1
fi
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
