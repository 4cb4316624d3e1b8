#!/usr/bin/env bash
# The idle cost of the tray icon by its two mechanisms, side by side: Zelk hidden with its
# change timer running (-m -t 3600), its icon in an XEmbed tray (trayer) or as a
# StatusNotifierItem in a host's panel. Each second the countdown changes the tooltip: the
# XEmbed icon keeps it in the X server, the item tells its host, which asks for it over D-Bus.
# Prints Zelk's memory and CPU for each, the CPU of the session bus that carries the item's
# messages, and that of the host (trayer; or the panel with its plugins' processes; Plasma's
# plasmashell with kded, which holds the watcher). Not a test; nothing fails on a slow machine.
#
# Cases (BENCH_CASES): "xembed" (trayer on Xvfb), "sni" (XFCE's panel on Xvfb), "plasma"
# (plasmashell and kded on Xvfb), "waybar" (waybar in headless sway, Zelk on GTK's Wayland
# backend, all as nobody when run as root, since sway refuses root), and "tooltip": the XEmbed
# icon with the pointer resting on it, its tooltip open and following the countdown.
#
# BENCH_ZELKS may name bench_sni_floor (built from bench/sni_floor.c) in place of a program:
# the least any item with a once-a-second countdown in its tooltip costs its bus and host.
#
# Usage: bench/tray_idle.sh   Environment: BENCH_BUILD (build folder, default build-bench,
# built in Release when it holds no zelk), BENCH_IDLE_SECONDS (default 60), BENCH_ROUNDS
# (default 2; the cases alternate round by round), BENCH_CASES (default "xembed sni"),
# BENCH_ZELKS (builds to compare side by side, "LABEL=PATH/zelk ..."; default the one in
# BENCH_BUILD).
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

for tool in Xvfb dbus-daemon python3 gdbus xdotool xwininfo xprop convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh test"
done
# Each case's host, and what it needs.
case_tools()
{
    case $1 in
    xembed | tooltip) echo trayer ;;
    sni) echo xfce4-panel ;;
    plasma) echo plasmashell kded5 ;;
    waybar) echo sway waybar setpriv ;;
    *) fail "no case $1 (xembed, sni, plasma, waybar, tooltip)" ;;
    esac
}
for case_name in "${cases[@]}"; do
    for tool in $(case_tools "$case_name"); do
        command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh test"
    done
done
if [ ! -x "$build/zelk" ] && { [ -z "${BENCH_ZELKS:-}" ] || [[ "$BENCH_ZELKS" == *sni_floor* ]]; }; then
    log "building zelk (Release) in $build"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target zelk >/dev/null
fi
if [[ "${BENCH_ZELKS:-}" == *sni_floor* ]]; then
    cmake --build "$build" -j2 --target bench_sni_floor >/dev/null
fi
read -r -a zelks <<<"${BENCH_ZELKS:-zelk=$build/zelk}"
for entry in "${zelks[@]}"; do
    [ -x "${entry#*=}" ] || fail "no program at ${entry#*=}"
done

work=$(mktemp -d /tmp/zelk-tray-idle.XXXXXX)
# The Wayland session's user (nobody, where this runs as root) reads the pictures and its home.
chmod 755 "$work"
# The services the bus starts for a host (kded, kglobalaccel, ...) outlive it: they carry a mark
# in their environment, as the bus does, and go with the session.
session_mark=ZELK_BENCH_SESSION=$work
# The processes that carry the mark.
marked_processes() { grep -lzxF -- "$session_mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3; }
end_session()
{
    stop_session
    local pids
    mapfile -t pids < <(marked_processes)
    stop_tree --any "${pids[@]}"
}
xvfb_pid=
trap 'end_session; [ -z "$xvfb_pid" ] || stop_tree "$xvfb_pid"; rm -rf "$work"' EXIT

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

# The Plasma session's environment: Qt Quick draws in software, kded and plasmashell keep their
# state in the bench's home.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
plasma_env=(env XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/home/.cache"
    XDG_DATA_HOME="$work/home/.local/share" QT_QUICK_BACKEND=software KDE_FULL_SESSION=true
    XDG_CURRENT_DESKTOP=KDE "$session_mark")
# The Wayland session: sway with waybar's tray only, as nobody where this runs as root.
wayland=$work/wayland
mkdir -p "$wayland/runtime" "$wayland/home/.config/sway" "$wayland/home/.config/waybar"
chmod 700 "$wayland/runtime"
echo 'output HEADLESS-1 resolution 1280x800 background #203040 solid_color' \
    >"$wayland/home/.config/sway/config"
echo '{"layer": "top", "position": "top", "height": 32, "modules-right": ["tray"], "tray": {"icon-size": 24}}' \
    >"$wayland/home/.config/waybar/config"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown -R nobody:nogroup "$wayland"
fi
wayland_env=(env -u DISPLAY HOME="$wayland/home" XDG_CONFIG_HOME="$wayland/home/.config"
    XDG_RUNTIME_DIR="$wayland/runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway)
# shellcheck source=tests/e2e/desktop_session.sh
source "$repo/tests/e2e/desktop_session.sh"

# Whether the session's watcher says a host is registered.
host_registered()
{
    "$@" gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}

# Whether the session's watcher lists an item of process PID.
item_listed() # PID PREFIX...
{
    local pid=$1
    shift
    "$@" gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null |
        grep -q "StatusNotifierItem-$pid-"
}

# Starts the session bus and the host of CASE; sets bus_pid, host_pids and in_session (the
# prefix that runs a command in that session).
start_host() # CASE
{
    in_session=(env)
    case $1 in
    xembed | tooltip)
        start_session_bus env "$session_mark"
        trayer --edge bottom --align right --widthtype pixel --width 200 >/dev/null 2>&1 &
        host_pids=($!)
        sleep 3
        ;;
    sni)
        start_session_bus env "$session_mark"
        xfce4-panel --disable-wm-check >/dev/null 2>&1 &
        host_pids=($!)
        wait_until 30 host_registered >/dev/null || log "XFCE's panel registered no host"
        ;;
    plasma)
        in_session=("${plasma_env[@]}")
        start_session_bus "${in_session[@]}"
        "${in_session[@]}" kded5 >/dev/null 2>&1 &
        host_pids=($!)
        # In a full session, the session manager loads kded's modules; here the watcher is
        # asked for.
        wait_until 60 "${in_session[@]}" gdbus call --session --dest org.kde.kded5 \
            --object-path /kded --method org.kde.kded5.loadModule statusnotifierwatcher \
            >/dev/null || log "kded did not load its watcher"
        "${in_session[@]}" plasmashell --no-respawn >/dev/null 2>&1 &
        host_pids+=($!)
        wait_until 90 "${in_session[@]}" gdbus call --session --dest org.kde.plasmashell \
            --object-path /PlasmaShell --method org.kde.PlasmaShell.evaluateScript \
            "var p = new Panel; p.location = 'top'; p.height = 40;
             p.addWidget('org.kde.plasma.systemtray');" >/dev/null ||
            log "plasmashell did not take the panel"
        wait_until 60 host_registered >/dev/null || log "Plasma registered no host"
        sleep 5 # the panel's first drawing
        ;;
    waybar)
        in_session=("${as_user[@]}" "${wayland_env[@]}")
        start_session_bus "${in_session[@]}" "$session_mark"
        in_session+=("DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS")
        start_headless_sway "$wayland/runtime" "$wayland/home/.config/sway/config" \
            "${in_session[@]}"
        in_session+=("SWAYSOCK=$SWAYSOCK" "WAYLAND_DISPLAY=$SWAY_WAYLAND_DISPLAY"
            GDK_BACKEND=wayland)
        "${in_session[@]}" waybar >/dev/null 2>&1 &
        host_pids=($!)
        wait_until 30 host_registered "${in_session[@]}" >/dev/null ||
            log "waybar registered no host"
        ;;
    esac
    bus_pid=$SESSION_BUS_PID
    SESSION_PIDS+=("${host_pids[@]}")
}

# "PID:CPU_NS ..." of the host's processes, all they started, and the services the bus started
# for them (they carry the session's mark), but not the bus nor the program (PIDS). Two samples
# are compared process by process: one that came or went in between does not count.
host_sample() # PIDS...
{
    local pid sample
    for pid in $( (process_trees "${host_pids[@]}" && marked_processes) | sort -u); do
        [[ " $* " != *" $pid "* ]] || continue
        sample=$(sample_process "$pid" 2>/dev/null) || continue
        printf '%s:%s ' "$pid" "$(cut -d' ' -f4 <<<"$sample")"
    done
}

# One round: starts the session for CASE, lets ZELK settle, measures it over the idle period;
# prints "RSS_MIB PRIVATE_MIB CPU_S_PER_MIN WAKEUPS_PER_MIN BUS_CPU_S_PER_MIN HOST_CPU_S_PER_MIN".
measure() # CASE ZELK
{
    local zelk=$2
    xdotool mousemove 0 0 # away from the tray
    start_host "$1"
    "${in_session[@]}" "$zelk" -m -t 3600 -f "$work/pictures" >"$work/zelk.log" 2>&1 &
    local zelk_pid=$!
    SESSION_PIDS+=("$zelk_pid")
    if [ "$1" != xembed ] && [ "$1" != tooltip ]; then
        wait_until 20 item_listed "$zelk_pid" "${in_session[@]}" ||
            log "the host's watcher lists no item of $zelk: $(tail -n 3 "$work/zelk.log")"
    fi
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
    host_before=$(host_sample "$bus_pid" "$zelk_pid")
    sleep "$idle_seconds"
    after=$(sample_process "$zelk_pid")
    bus_after=$(sample_process "$bus_pid")
    host_after=$(host_sample "$bus_pid" "$zelk_pid")
    [ "$1" != tooltip ] || tooltip_open || log "the tooltip closed during the round"
    end_session
    python3 -c 'import sys
b, a, bb, ba = ([int(v) for v in s.split()] for s in sys.argv[1:5])
minutes = float(sys.argv[5]) / 60
hb, ha = (dict(p.split(":") for p in s.split()) for s in sys.argv[6:8])
host = sum(int(ha[p]) - int(hb[p]) for p in hb if p in ha) / 1e9 / minutes
print("%.1f %.1f %.4f %.0f %.4f %.4f" % (a[0] / 1024, a[2] / 1024, (a[3] - b[3]) / 1e9 / minutes,
      (a[4] - b[4]) / minutes, (ba[3] - bb[3]) / 1e9 / minutes, host))' \
        "$before" "$after" "$bus_before" "$bus_after" "$idle_seconds" "$host_before" "$host_after"
}

results=()
for round in $(seq "$rounds"); do
    for case_name in "${cases[@]}"; do
        for entry in "${zelks[@]}"; do
            # An XEmbed tray takes no item.
            [[ "$case_name" != xembed && "$case_name" != tooltip || "$entry" != *sni_floor ]] ||
                continue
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
