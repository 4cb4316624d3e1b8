#!/usr/bin/env bash
# A picture can take long to decode: a large progressive JPEG, or any picture on a slow or hung
# network disk. A quit signal meanwhile ends the program at once, in the window and with -e,
# not after the decode. Here a preloaded library slows every read of the picture file, so that
# its decode takes many seconds, and counts the reads: the program must end long before it
# has read the whole file.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
picture=$pictures/noise.jpg
# Noise barely compresses: several 64 KiB reads for the decoder.
convert -size 1200x900 xc: +noise Random -quality 92 "JPEG:$picture" || fail "convert failed"
reads_to_decode=$(($(stat -c %s "$picture") / 65536 + 1))
[ "$reads_to_decode" -ge 10 ] || fail "the picture is too small to take long ($reads_to_decode reads)"

export ZELK_SLOW_PATH=$picture ZELK_SLOW_MS=400 ZELK_SLOW_LOG=$TEST_ROOT/reads.log
reads() { [ -f "$ZELK_SLOW_LOG" ] && wc -l <"$ZELK_SLOW_LOG" || echo 0; }
reads_at_least() { [ "$(reads)" -ge "$1" ]; }

start_exit_switch() { LD_PRELOAD=$ZELK_PICTURE_PRELOAD start_zelk -e -l -f "$pictures"; }
start_window_change()
{
    LD_PRELOAD=$ZELK_PICTURE_PRELOAD start_zelk -f "$pictures"
    send_keys "$(wait_window Zelk)" alt+Return
}

# how | the signal | exit code: with -e, 1 (the change it was asked for did not happen)
cases=(
    "start_exit_switch|TERM|1"
    "start_window_change|INT|0"
    "start_exit_switch|HUP|1"
)
for case in "${cases[@]}"; do
    IFS='|' read -r how signal code <<<"$case"
    rm -f "$ZELK_SLOW_LOG" "$SETTINGS_FILE"
    note "$how, SIG$signal while the picture decodes"
    "$how"
    # The check reads the file's head; then the decode reads on, one slow read at a time.
    WAIT_INTERVAL=0.05 wait_for "$WAIT_LIMIT" "$how: the picture's decode did not begin" \
        reads_at_least 4
    sent=$(date +%s%N)
    kill "-$signal" "$ZELK_PID"
    wait_zelk_exit
    ended=$(date +%s%N)
    expect_exit_code "$code" "$how, SIG$signal"
    done_reads=$(reads)
    [ "$done_reads" -lt "$reads_to_decode" ] ||
        fail "$how: the decode ran to its end ($done_reads reads) before the program ended"
    note "ended $(((ended - sent) / 1000000)) ms after SIG$signal, after $done_reads of the" \
        "$reads_to_decode reads the decode needs"
done
note "passed"
