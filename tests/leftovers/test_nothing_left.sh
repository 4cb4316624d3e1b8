#!/usr/bin/env bash
# The test run's last check: nothing a test started is still running. Every test runs with
# ZELK_TEST_RUN=<build folder> in its environment, which every process it starts inherits
# (servers, daemons, a forked bus). What is left is listed and stopped, so that the next run
# starts clean, and the check fails. Usage: test_nothing_left.sh MARK
set -uo pipefail
mark="ZELK_TEST_RUN=${1:?the mark the tests carry}"

marked() { grep -lzxF -- "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3; }

# A server the last test stopped may still be on its way out.
for _ in $(seq 50); do
    mapfile -t left < <(marked)
    if [ ${#left[@]} -eq 0 ]; then
        echo "nothing the tests started is left running"
        exit 0
    fi
    sleep 0.1
done

echo "FAIL: processes started by the tests are still running:" >&2
ps -o pid=,ppid=,args= -p "$(IFS=,; echo "${left[*]}")" >&2
# Some daemons block SIGTERM (the accessibility bus does), so the last word is SIGKILL.
kill -TERM "${left[@]}" 2>/dev/null
sleep 1
kill -KILL "${left[@]}" 2>/dev/null
exit 1
