#!/usr/bin/env bash
# A long run of `zelk -t 1`: one change a second for ZELK_LONG_MINUTES minutes (default 10).
# After the first minute nothing may grow: resident memory stays within noise, the number of
# open file descriptors, of X clients and of pixmap bytes in the server stays the same, the
# root window advertises exactly one live screen-sized pixmap, and the changes go on, each
# publishing a new root pixmap without a failure box.
# Run with: ctest --test-dir build -L long --output-on-failure
# For hours: ZELK_LONG_MINUTES=240 ctest --test-dir build -L long --timeout 0
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

minutes=${ZELK_LONG_MINUTES:-10}
[ "$minutes" -ge 2 ] || fail "ZELK_LONG_MINUTES must be at least 2"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Resident memory may move this much after the first minute (allocator and toolkit caches).
readonly RSS_NOISE_KB=2048
readonly SAMPLE_SECONDS=30

pictures=$(make_folder pictures)
# Pictures of different sizes and formats, so buffers of every size come and go.
make_picture "$pictures/a.jpg" '#c03020' 1920x1080
make_picture "$pictures/b.jpg" '#20c030' 640x480
make_picture "$pictures/c.bmp" '#3020c0' 800x600
make_picture "$pictures/d.jpg" '#c0c020' 4000x3000
make_picture "$pictures/e.bmp" '#20c0c0' 300x900

read -r screen_w screen_h < <(screen_size)
# Pixmap bytes may move by less than one screen-sized pixmap: a leaked root pixmap is a whole
# one. (X-Resource divides a pixmap's bytes among its references, so the root pixmap, also the
# root window's background, never shows at full size.)
screen_bytes=$((screen_w * screen_h * 4))

# The root window names one live, screen-sized pixmap (read with the server grabbed, so no
# change can free it between reading the name and asking for the pixmap).
check_root_pixmap()
{
    local seen
    seen=$(python3 -I "$here/xres_summary.py" 0 | sed -n 's/.*root_pixmap=\([^ ]*\).*/\1/p')
    [ "$seen" = "${screen_w}x$screen_h" ] ||
        fail "the root window does not name one live ${screen_w}x$screen_h pixmap: $seen"
}

# Our own bound instead of start_zelk's (which is for short runs).
timeout -k 5 $((minutes * 60 + 120)) "$ZELK_BIN" -t 1 -f "$pictures" &
ZELK_WRAPPER=$!
OWNED_PIDS+=("$ZELK_WRAPPER")
ZELK_PID=$(wait_for 10 "zelk did not start" pgrep -P "$ZELK_WRAPPER")
OWNED_PIDS+=("$ZELK_PID")
wait_window Zelk >/dev/null

# Every publication of a root pixmap, as it happens. xprop gives up on a property whose name
# the server does not know yet, so it starts after the first change.
spy_log=$TEST_ROOT/rootpmap.log
root_pixmap_named() { [ -n "$(root_property _XROOTPMAP_ID)" ]; }
wait_until 10 root_pixmap_named || true # check_root_pixmap tells what is wrong
check_root_pixmap
stdbuf -oL xprop -root -spy _XROOTPMAP_ID >"$spy_log" 2>/dev/null &
OWNED_PIDS+=($!)

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$ZELK_PID/status"; }
# A change holds the picture file and its own X connection open for a moment; the fewest seen
# over a few readings leaves that out, while a leak shows in every reading.
fd_count()
{
    local fewest=999999 n
    for _ in 1 2 3 4 5 6; do
        n=$(find "/proc/$ZELK_PID/fd" -mindepth 1 -maxdepth 1 | wc -l)
        [ "$n" -ge "$fewest" ] || fewest=$n
        sleep 0.15
    done
    echo "$fewest"
}
# The same for the server's view: the reading with the fewest clients.
xres()
{
    local best= line
    for _ in 1 2 3 4 5 6; do
        line=$(python3 -I "$here/xres_summary.py" "$screen_bytes")
        if [ -z "$best" ] || [ "$(field clients "$line")" -lt "$(field clients "$best")" ]; then
            best=$line
        fi
        sleep 0.15
    done
    echo "$best"
}
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }

samples=$TEST_ROOT/samples
start=$SECONDS
first_rss= first_fds= first_clients=
while [ $((SECONDS - start)) -lt $((minutes * 60)) ]; do
    sleep "$SAMPLE_SECONDS"
    kill -0 "$ZELK_PID" 2>/dev/null || fail "zelk ended during the run"
    box=$(xdotool search --onlyvisible --name '^(Fehler Nummer: [0-9]+|oO|Zelk Warnung)$' \
        2>/dev/null | head -n 1) || true # none found is the good case
    [ -z "$box" ] || fail "a change failed: box \"$(xdotool getwindowname "$box")\""
    rss=$(rss_kb)
    fds=$(fd_count)
    server=$(xres)
    clients=$(field clients "$server")
    pixmap_bytes=$(field pixmap_bytes "$server")
    changes=$(grep -c 'pixmap id' "$spy_log" || true)
    elapsed=$((SECONDS - start))
    echo "$elapsed s: rss ${rss} kB, fds $fds, $server, root pixmaps published $changes" |
        tee -a "$samples"
    check_root_pixmap
    [ "$changes" -gt "${last_changes:-0}" ] ||
        fail "no root pixmap was published in the last $SAMPLE_SECONDS s: the timer stopped"
    last_changes=$changes
    if [ -z "$first_rss" ] && [ "$elapsed" -ge 60 ]; then
        first_rss=$rss first_fds=$fds first_clients=$clients first_pixmap_bytes=$pixmap_bytes
        continue
    fi
    [ -n "$first_rss" ] || continue
    [ $((rss - first_rss)) -le "$RSS_NOISE_KB" ] ||
        fail "resident memory grew from $first_rss kB to $rss kB after the first minute"
    [ "$fds" -le "$first_fds" ] || fail "open file descriptors grew from $first_fds to $fds"
    [ "$clients" -le "$first_clients" ] || fail "X clients grew from $first_clients to $clients"
    [ $((pixmap_bytes - first_pixmap_bytes)) -lt "$screen_bytes" ] ||
        fail "X server pixmaps grew from $first_pixmap_bytes to $pixmap_bytes bytes"
done

kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM after the long run"

# Every change published a new pixmap: no id twice in a row.
mapfile -t ids < <(sed -n 's/.*pixmap id # \(0x[0-9a-f]*\).*/\1/p' "$spy_log")
for i in $(seq 1 $((${#ids[@]} - 1))); do
    [ "${ids[i]}" != "${ids[i - 1]}" ] || fail "change $i published the same pixmap ${ids[i]} again"
done
check_root_pixmap
note "${#ids[@]} changes in $minutes minutes; memory, descriptors and X resources stayed flat"
note "passed"
