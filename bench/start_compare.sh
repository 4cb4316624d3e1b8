#!/usr/bin/env bash
# Compares how two builds of Zelk start, side by side in one run on a private Xvfb: a no-op
# `zelk -e` and a start until the main window shows. Not a test; it prints medians.
# Usage: bench/start_compare.sh OLD_BUILD NEW_BUILD   (build folders holding zelk)
# Environment: BENCH_RUNS (rounds, default 15).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=${1:?old build folder}
new=${2:?new build folder}

work=$(mktemp -d /tmp/zelk-start-bench.XXXXXX)
# shellcheck source=scripts/xvfb.sh
source "$here/../scripts/xvfb.sh"
start_xvfb 1280x1024x24
trap 'kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/home"
DISPLAY=$XVFB_DISPLAY HOME=$work/home NO_AT_BRIDGE=1 \
    python3 "$here/start_compare.py" "${BENCH_RUNS:-15}" "old=$old/zelk" "new=$new/zelk"
