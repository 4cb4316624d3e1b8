#!/usr/bin/env bash
# The idle cost of the tray icon by its two mechanisms, side by side on one private Xvfb: Zelk
# hidden with its change timer running (-m -t 3600), its icon in an XEmbed tray (trayer) or as
# a StatusNotifierItem in XFCE's panel. Each second the countdown changes the tooltip: the
# XEmbed icon keeps it in the X server, the item tells its host, which asks for it over D-Bus.
# Prints Zelk's memory and CPU for each, the CPU of the session bus that carries the item's
# messages, and that of the host (trayer, or the panel with its plugins' processes). Not a test; nothing fails on a slow machine.
#
# A third case, "tooltip", is the XEmbed icon with the pointer resting on it: its tooltip is
# open and follows the countdown.
#
# Usage: bench/tray_idle.sh   Environment: BENCH_BUILD (build folder, default build-bench,
# built in Release when it holds no zelk), BENCH_IDLE_SECONDS (default 60), BENCH_ROUNDS
# (default 2; the cases alternate round by round), BENCH_CASES (default "xembed sni"; any of
# xembed, sni, tooltip), BENCH_ZELKS (builds to compare side by side, "LABEL=PATH/zelk ...";
# default the one in BENCH_BUILD).
set -euo pipefail
{
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BENCH_BUILD:-$repo/build-bench}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
rounds=${BENCH_ROUNDS:-2}
read -r -a cases <<<"${BENCH_CASES:-xembed sni}"
log() { printf 'tray_idle: %s\n' "$*" >&2; }
fail()
{
    log "$*"
    exit 1
}
# shellcheck source=tests/steps.sh
source "$repo/tests/steps.sh"

for tool in Xvfb trayer xfce4-panel dbus-daemon python3; do
    command -v "$tool" >/dev/null || { log "$tool is missing: run scripts/setup.sh test"; exit 1; }
done
if [ -z "${BENCH_ZELKS:-}" ] && [ ! -x "$build/zelk" ]; then
    log "building zelk (Release) in $build"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target zelk >/dev/null
fi
read -r -a zelks <<<"${BENCH_ZELKS:-zelk=$build/zelk}"
for entry in "${zelks[@]}"; do
    [ -x "${entry#*=}" ] || { log "no program at ${entry#*=}"; exit 1; }
done
# The pointer is kept off the tray, or put on the icon for the tooltip case.
for tool in xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { log "$tool is missing: run scripts/setup.sh test"; exit 1; }
done

work=$(mktemp -d /tmp/zelk-tray-idle.XXXXXX)
xvfb_pid=
trap 'stop_session; [ -z "$xvfb_pid" ] || stop_tree "$xvfb_pid"; rm -rf "$work"' EXIT

# shellcheck source=scripts/xvfb.sh
source "$repo/scripts/xvfb.sh"
start_xvfb 1920x1080x24
xvfb_pid=$XVFB_PID
export DISPLAY=$XVFB_DISPLAY NO_AT_BRIDGE=1 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$work/pictures" "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
convert -size 64x48 xc:gray "$work/pictures/a.jpg"
# The tray-only panel of the end-to-end test.
cp "$repo/tests/e2e/xfce4-panel.xml" "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/"

# "RSS_KIB PSS_KIB PRIVATE_KIB CPU_NS VOLUNTARY_SWITCHES" of a process (all its threads).
sample_process()
{
    python3 "$here/sample_process.py" "$1"
}

# The CPU nanoseconds a process and everything it started have used (a panel runs its
# plugins in processes of their own).
tree_cpu_ns()
{
    local pid total=0 sample
    for pid in $(process_trees "$1"); do
        sample=$(sample_process "$pid" 2>/dev/null) || continue
        total=$((total + $(cut -d' ' -f4 <<<"$sample")))
    done
    echo "$total"
}

# The icon's window in trayer's panel, once it is docked and shown.
docked_icon_window()
{
    local panel icon
    panel=$(xdotool search --onlyvisible --name '^panel$' 2>/dev/null | head -n 1)
    [ -n "$panel" ] || return 1
    icon=$(xwininfo -id "$panel" -tree | awk '$2 == "\"zelk\":" {print $1; exit}')
    [ -n "$icon" ] && xwininfo -id "$icon" | grep -q IsViewable && echo "$icon"
}

# Whether a tooltip window of the program is on the screen.
tooltip_open()
{
    local w
    for w in $(xdotool search --onlyvisible --classname '^zelk$' 2>/dev/null); do
        ! xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP ||
            return 0
    done
    return 1
}

# One round: starts the session for CASE, lets ZELK settle, measures it over the idle period;
# prints "RSS_MIB PRIVATE_MIB CPU_S_PER_MIN WAKEUPS_PER_MIN BUS_CPU_S_PER_MIN HOST_CPU_S_PER_MIN".
measure() # CASE ZELK
{
    local zelk=$2
    xdotool mousemove 0 0 # away from the tray
    start_session_bus
    local bus_pid=$SESSION_BUS_PID
    if [ "$1" != sni ]; then
        trayer --edge bottom --align right --widthtype pixel --width 200 >/dev/null 2>&1 &
    else
        xfce4-panel --disable-wm-check >/dev/null 2>&1 &
    fi
    local host_pid=$!
    SESSION_PIDS+=("$host_pid")
    sleep 3
    "$zelk" -m -t 3600 -f "$work/pictures" >"$work/zelk.log" 2>&1 &
    local zelk_pid=$!
    SESSION_PIDS+=("$zelk_pid")
    sleep 15
    if [ "$1" = tooltip ]; then
        local icon
        if icon=$(wait_until 10 docked_icon_window); then
            xdotool mousemove --window "$icon" 8 8
        else
            log "the icon did not dock"
        fi
        wait_until 5 tooltip_open || log "no tooltip opened over the icon"
        sleep 2
    fi
    local before bus_before after bus_after host_before host_after
    before=$(sample_process "$zelk_pid")
    bus_before=$(sample_process "$bus_pid")
    host_before=$(tree_cpu_ns "$host_pid")
    sleep "$idle_seconds"
    after=$(sample_process "$zelk_pid")
    bus_after=$(sample_process "$bus_pid")
    host_after=$(tree_cpu_ns "$host_pid")
    [ "$1" != tooltip ] || tooltip_open || log "the tooltip closed during the round"
    stop_session
    python3 -c 'import sys
b, a, bb, ba = ([int(v) for v in s.split()] for s in sys.argv[1:5])
minutes = float(sys.argv[5]) / 60
host = (int(sys.argv[7]) - int(sys.argv[6])) / 1e9 / minutes
print("%.1f %.1f %.4f %.0f %.4f %.4f" % (a[0] / 1024, a[2] / 1024, (a[3] - b[3]) / 1e9 / minutes,
      (a[4] - b[4]) / minutes, (ba[3] - bb[3]) / 1e9 / minutes, host))' \
        "$before" "$after" "$bus_before" "$bus_after" "$idle_seconds" "$host_before" "$host_after"
}

results=()
for round in $(seq "$rounds"); do
    for case_name in "${cases[@]}"; do
        for entry in "${zelks[@]}"; do
            log "round $round: $case_name, ${entry%%=*} (${idle_seconds}s)"
            results+=("$case_name ${entry%%=*} $round $(measure "$case_name" "${entry#*=}")")
        done
    done
done

echo "Idle, hidden, change timer running, over ${idle_seconds}s per round ($(nproc) cores):"
echo "| icon | build | round | RSS (MiB) | private (MiB) | CPU (s per minute) | wake-ups per minute | session bus CPU (s per minute) | host CPU (s per minute) |"
echo "|---|---|---|---|---|---|---|---|---|"
for row in "${results[@]}"; do
    read -r case_name label round rss private cpu wakeups bus host <<<"$row"
    echo "| $case_name | $label | $round | $rss | $private | $cpu | $wakeups | $bus | $host |"
done
}
