#!/usr/bin/env bash
# Measures Zelk next to the programs that do the same job, on a private Xvfb, and prints a
# table of medians and ratios for each performance target. Not a test: nothing here fails on a
# slow machine; only a contender that did not really set the root is reported as an error.
#
# Usage: bench/run.sh            (as root or with sudo for the package installation)
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_RUNS (timed runs per
# command, default 15), BENCH_CHANGES (changes for the leak check, default 10000),
# BENCH_IDLE_SECONDS (idle measurement, default 60), BENCH_KEEP=1 keeps the work folder.
set -euo pipefail
# Bash reads a script as it runs: all of it sits in one block, so that editing this file
# during a run cannot break the run.
{
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BENCH_BUILD:-$repo/build-bench}
runs=${BENCH_RUNS:-15}
changes=${BENCH_CHANGES:-10000}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
rss_runs=5

log() { printf 'bench: %s\n' "$*" >&2; }

# --- what the bench needs ------------------------------------------------------------------
packages=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libx11-dev
    libxrandr-dev libjpeg62-turbo-dev libxres-dev xvfb x11-xserver-utils imagemagick python3
    procps time xwallpaper hsetroot feh variety dbus dbus-x11 util-linux trayer)
missing=()
for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    log "installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

log "building zelk and the bench helpers (Release) in $build"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zelk bench_tools >/dev/null
zelk=$build/zelk
tools=$build/bench

# --- a private work folder and X server ------------------------------------------------------
work=$(mktemp -d /tmp/zelk-bench.XXXXXX)
chmod 755 "$work"
pids=()
cleanup()
{
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [ "${BENCH_KEEP:-0}" = 1 ]; then
        log "kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# shellcheck source=scripts/xvfb.sh
source "$repo/scripts/xvfb.sh"
start_xvfb 1920x1080x24
pids+=("$XVFB_PID")
export DISPLAY=$XVFB_DISPLAY

# A bare window manager session: no desktop, so Zelk draws on the root window.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY GNOME_DESKTOP_SESSION_ID
unset KDE_FULL_SESSION SWAYSOCK HYPRLAND_INSTANCE_SIGNATURE
export XDG_SESSION_TYPE=x11
export HOME=$work/home
mkdir -p "$HOME"

# --- pictures and trees ----------------------------------------------------------------------
log "making pictures and trees in $work"
mkdir -p "$work/big" "$work/hdj" "$work/hdb" "$work/many" "$work/loop"
# A smooth picture with photo-like grain, so the JPEG has a realistic amount of data.
make_picture() # WIDTH HEIGHT SEED OUTPUT
{
    convert -seed "$3" -size "$(($1 / 10))x$(($2 / 10))" plasma:fractal -blur 0x1 \
        -resize "$1x$2!" -attenuate 0.4 +noise Gaussian -quality 90 "$4"
}
make_picture 6000 4000 1 "$work/big/big.jpg"
make_picture 1920 1080 2 "$work/hdj/hd.jpg"
convert "$work/hdj/hd.jpg" -type TrueColor BMP3:"$work/hdb/hd.bmp"
make_picture 640 360 3 "$work/loop/small.jpg"
# 10,000 pictures: ten different ones, each under a thousand names.
for seed in $(seq 0 9); do
    make_picture 1920 1080 "$((10 + seed))" "$work/distinct-$seed.jpg"
    for i in $(seq 0 999); do
        ln "$work/distinct-$seed.jpg" "$work/many/p$seed-$i.jpg"
    done
done
python3 "$here/make_tree.py" "$work/tree"

# The colour a cover-scaled picture shows at the centre of a 1920x1080 screen.
expected_centre()
{
    convert "$1" -resize '1920x1080^' -gravity center -extent 1920x1080 -gravity center \
        -crop 32x32+0+0 +repage -resize '1x1!' \
        -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

# --- helpers ---------------------------------------------------------------------------------
failures=0

# Paints the root magenta, runs the command, and checks that the root's centre now shows the
# picture's colour. A setter that leaves the root alone (or draws the wrong part) fails here.
check_sets_root() # NAME EXPECTED_RGB COMMAND...
{
    local name=$1 expected=$2
    shift 2
    hsetroot -solid '#ff00ff' >/dev/null 2>&1
    if ! "$@" >/dev/null 2>"$work/check.err"; then
        log "ERROR: $name failed: $(head -c 300 "$work/check.err")"
        failures=$((failures + 1))
        return
    fi
    local got
    got=$("$tools/bench_x_probe" centre)
    if ! python3 - "$expected" "$got" <<'EOF'; then
import sys
want = [int(v) for v in sys.argv[1].split()]
got = [int(v) for v in sys.argv[2].split()]
sys.exit(0 if all(abs(a - b) <= 24 for a, b in zip(want, got)) else 1)
EOF
        log "ERROR: $name did not set the root: centre shows $got, the picture has $expected"
        failures=$((failures + 1))
    fi
}

# Times commands, interleaved round by round, and prints one median in milliseconds per
# command. On a shared machine a burst of load then slows every contender of a round alike.
median_ms() # COMMAND...
{
    python3 "$here/interleave.py" "$runs" 2 "$@"
}

# Median peak resident memory (MiB) of a command over a few runs.
peak_rss_mib() # COMMAND...
{
    local values=()
    for _ in $(seq "$rss_runs"); do
        values+=("$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)")
    done
    python3 -c 'import statistics,sys; print("%.1f" % (statistics.median(map(int, sys.argv[1:])) / 1024))' "${values[@]}"
}

rows=()
# NAME ZELK REFERENCE_NAME REFERENCE LIMIT_RATIO
add_row()
{
    rows+=("$(python3 -c 'import sys
name, z, refname, ref, limit = sys.argv[1:]
ratio = float(z) / float(ref)
met = "yes" if ratio <= float(limit) else "NO"
print("| %s | %s | %s %s | %.2f | <= %s | %s |" % (name, z, refname, ref, ratio, limit, met))' "$@")")
}

# NAME ZELK LIMIT: a target with an absolute limit.
add_limit_row()
{
    rows+=("$(python3 -c 'import sys
name, z, limit = sys.argv[1:]
met = "yes" if float(z) <= float(limit) else "NO"
print("| %s | %s | | | <= %s | %s |" % (name, z, limit, met))' "$@")")
}

# --- target 1 and 2: applying one picture ----------------------------------------------------
zelk_apply() { echo "$zelk -e -l -f $1"; }
log "checking that every contender sets the root"
big_rgb=$(expected_centre "$work/big/big.jpg")
hd_rgb=$(expected_centre "$work/hdj/hd.jpg")
bmp_rgb=$(expected_centre "$work/hdb/hd.bmp")
for picture in big/big.jpg hdj/hd.jpg hdb/hd.bmp; do
    case $picture in
    big/*) rgb=$big_rgb ;;
    hdj/*) rgb=$hd_rgb ;;
    *) rgb=$bmp_rgb ;;
    esac
    folder=$work/$(dirname "$picture")
    check_sets_root "zelk $picture" "$rgb" $(zelk_apply "$folder")
    # xwallpaper reads no BMP.
    [ "$picture" = hdb/hd.bmp ] ||
        check_sets_root "xwallpaper $picture" "$rgb" xwallpaper --zoom "$work/$picture"
    check_sets_root "hsetroot $picture" "$rgb" hsetroot -cover "$work/$picture"
    check_sets_root "feh $picture" "$rgb" feh --no-fehbg --bg-fill "$work/$picture"
done

log "timing: 24 MP JPEG"
mapfile -t t < <(median_ms "$(zelk_apply "$work/big")" "xwallpaper --zoom $work/big/big.jpg" \
    "hsetroot -cover $work/big/big.jpg" "feh --no-fehbg --bg-fill $work/big/big.jpg")
big_zelk=${t[0]} big_xwp=${t[1]} big_hsr=${t[2]} big_feh=${t[3]}
big_zelk_rss=$(peak_rss_mib $(zelk_apply "$work/big"))
big_xwp_rss=$(peak_rss_mib xwallpaper --zoom "$work/big/big.jpg")

log "timing: 1920x1080 JPEG and BMP"
mapfile -t t < <(median_ms "$(zelk_apply "$work/hdj")" "xwallpaper --zoom $work/hdj/hd.jpg" \
    "hsetroot -cover $work/hdj/hd.jpg" "feh --no-fehbg --bg-fill $work/hdj/hd.jpg" \
    "$(zelk_apply "$work/hdb")" "hsetroot -cover $work/hdb/hd.bmp" \
    "feh --no-fehbg --bg-fill $work/hdb/hd.bmp" "$zelk -e")
hdj_zelk=${t[0]} hdj_xwp=${t[1]} hdj_hsr=${t[2]} hdj_feh=${t[3]}
hdb_zelk=${t[4]} hdb_hsr=${t[5]} hdb_feh=${t[6]} startup_zelk=${t[7]}

# --- target 3: the picture list --------------------------------------------------------------
log "timing: listing 100,000 files"
floor_count=$("$tools/bench_readdir_floor" "$work/tree")
zelk_count=$("$tools/bench_list_pictures" "$work/tree")
if [ "$floor_count" != "$zelk_count" ]; then
    log "ERROR: the walks disagree: floor $floor_count pictures, zelk $zelk_count"
    failures=$((failures + 1))
fi
mapfile -t t < <(median_ms "$tools/bench_readdir_floor $work/tree" \
    "$tools/bench_list_pictures $work/tree" "find $work/tree -type f")
list_floor=${t[0]} list_zelk=${t[1]} list_find=${t[2]}

# --- target 5: the exit switch on 10,000 pictures ---------------------------------------------
log "timing: 10,000 pictures"
mapfile -t t < <(median_ms "$(zelk_apply "$work/many")" \
    "feh --no-fehbg --randomize --bg-fill $work/many")
many_zelk=${t[0]} many_feh=${t[1]}

# --- target 4: 10,000 changes -----------------------------------------------------------------
# Before the idle programs: their teardown would move the server's pixmap count meanwhile.
log "leak check: $changes changes through the X root backend"
if ! "$tools/bench_apply_loop" "$work/loop/small.jpg" "$changes" \
    "$((changes / 10 > 0 ? changes / 10 : 1))" >"$work/loop.txt"; then
    log "ERROR: the change loop failed"
    failures=$((failures + 1))
fi
read -r loop_first_rss loop_first_pixmaps < <(awk 'NR==2 {print $2, $4}' "$work/loop.txt")
read -r loop_last_rss loop_last_pixmaps < <(awk 'END {print $2, $4}' "$work/loop.txt")
loop_max_pixmaps=$(awk 'NR>1 && $4>m {m=$4} END {print m}' "$work/loop.txt")

# --- target 4: idle ---------------------------------------------------------------------------
# "RSS_KIB PSS_KIB PRIVATE_KIB CPU_NS VOLUNTARY_SWITCHES" of a process (all its threads).
sample_process()
{
    python3 "$here/sample_process.py" "$1"
}

# Lets a program settle, then measures it over the idle period. Prints
# "RSS_MIB PSS_MIB PRIVATE_MIB CPU_SECONDS_PER_MINUTE WAKEUPS_PER_MINUTE".
measure_idle() # PID
{
    local pid=$1 before after
    sleep 15
    before=$(sample_process "$pid")
    sleep "$idle_seconds"
    after=$(sample_process "$pid")
    python3 -c 'import sys
b = [int(v) for v in sys.argv[1].split()]
a = [int(v) for v in sys.argv[2].split()]
minutes = float(sys.argv[3]) / 60
print("%.1f %.1f %.1f %.4f %.0f" % (a[0] / 1024, a[1] / 1024, a[2] / 1024,
      (a[3] - b[3]) / 1e9 / minutes, (a[4] - b[4]) / minutes))' "$before" "$after" "$idle_seconds"
}

# The process id a starter wrote into FILE, once the process runs.
wait_for_pid() # FILE
{
    for _ in $(seq 100); do
        if [ -s "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; then
            cat "$1"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A system tray, so that both programs can hide in it as they would on a desktop (without
# one, Zelk shows its window minimised instead).
trayer --edge bottom --align right --widthtype pixel --width 200 >"$work/trayer.log" 2>&1 &
pids+=($!)
sleep 1

log "idle: zelk hidden with the change timer running (${idle_seconds}s)"
hsetroot -solid black >/dev/null 2>&1
dbus-run-session -- sh -c 'echo $$ >"$0"; exec "$@"' "$work/zelk.pid" \
    "$zelk" -m -t 3600 -f "$work/many" >"$work/zelk-idle.log" 2>&1 &
pids+=($!)
zelk_pid=$(wait_for_pid "$work/zelk.pid")
read -r zelk_rss zelk_pss zelk_private zelk_cpu zelk_wakeups < <(measure_idle "$zelk_pid")
kill "$zelk_pid" 2>/dev/null || true

# The toolkit alone, on its own like Zelk was: with another GTK program running, the library
# pages both map would count as shared, not private. OpenGL off, as Zelk has it: otherwise, as
# the display's first GTK program to probe OpenGL, it would load the OpenGL driver.
log "idle: a bare wxGTK window, for the toolkit's own share"
GDK_GL=disable dbus-run-session -- sh -c 'echo $$ >"$0"; exec "$@"' "$work/bare.pid" \
    "$tools/bench_bare_window" >"$work/bare.log" 2>&1 &
pids+=($!)
bare_pid=$(wait_for_pid "$work/bare.pid")
sleep 15
read -r bare_rss bare_pss bare_private _ < <(sample_process "$bare_pid" |
    awk '{printf "%.1f %.1f %.1f\n", $1 / 1024, $2 / 1024, $3 / 1024}')
kill "$bare_pid" 2>/dev/null || true

# On a desktop, some GTK program has probed the display's OpenGL visuals before (GDK keeps the
# answer on the root window); the first one to do it loads the OpenGL driver for good. Let the
# bare window do it here, so that the Python changer is measured as on a desktop.
GDK_GL= "$tools/bench_bare_window" >/dev/null 2>&1 &
probe_pid=$!
sleep 3
kill "$probe_pid" 2>/dev/null || true

log "idle: the Python tray changer (variety, as an unprivileged user) (${idle_seconds}s)"
vhome=$work/variety-home
mkdir -p "$vhome/.config/variety"
cat >"$vhome/.config/variety/variety.conf" <<EOF
change_on_start = False
change_enabled = True
change_interval = 3600
internet_enabled = False
download_enabled = False
src1 = True|folder|$work/many
EOF
chown -R nobody:nogroup "$vhome"
mkdir -m 777 "$work/variety-run"
runuser -u nobody -- env DISPLAY="$DISPLAY" HOME="$vhome" XDG_SESSION_TYPE=x11 \
    dbus-run-session -- sh -c 'echo $$ >"$0"; exec "$@"' "$work/variety-run/pid" \
    variety >"$work/variety.log" 2>&1 &
pids+=($!)
variety_pid=$(wait_for_pid "$work/variety-run/pid" || true)
if [ -n "$variety_pid" ]; then
    read -r ref_rss ref_pss ref_private ref_cpu ref_wakeups < <(measure_idle "$variety_pid")
    ref_name=variety
    kill "$variety_pid" 2>/dev/null || true
else
    log "ERROR: variety did not start; see $work/variety.log"
    failures=$((failures + 1))
    ref_rss=0 ref_pss=0 ref_private=0 ref_cpu=0 ref_wakeups=0 ref_name="variety (not running)"
fi

# --- the table --------------------------------------------------------------------------------
add_row "1. 24 MP JPEG, time (ms)" "$big_zelk" xwallpaper "$big_xwp" 0.35
add_row "1. 24 MP JPEG, peak RSS (MiB)" "$big_zelk_rss" xwallpaper "$big_xwp_rss" 0.4
add_row "2. 1920x1080 JPEG, time (ms)" "$hdj_zelk" xwallpaper "$hdj_xwp" 0.8
add_row "2. 1920x1080 BMP, time (ms)" "$hdb_zelk" hsetroot "$hdb_hsr" 0.8
add_row "3. list 100k files (ms)" "$list_zelk" "readdir floor" "$list_floor" 1.3
if [ "$ref_rss" != 0 ]; then
    add_row "4. idle RSS (MiB)" "$zelk_rss" "$ref_name" "$ref_rss" 0.65
fi
add_limit_row "4. idle private memory (MiB)" "$zelk_private" 25
add_limit_row "4. idle CPU (s per minute)" "$zelk_cpu" 0.02
add_limit_row "4. idle wake-ups per minute (the tick: 60)" "$zelk_wakeups" 61
add_limit_row "4. RSS growth over $changes changes (KiB)" "$((loop_last_rss - loop_first_rss))" 0
add_limit_row "4. server pixmaps gained over $changes changes" \
    "$((loop_max_pixmaps - loop_first_pixmaps))" 0
add_row "5. -e on 10,000 pictures (ms)" "$many_zelk" feh "$many_feh" 0.9999

echo
echo "Zelk performance, $(date -u +%Y-%m-%d), $(nproc) cores, Xvfb 1920x1080x24, medians of $runs runs"
echo
echo "| Target | Zelk | Reference | Ratio | Limit | Met |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Absolute figures (ms unless noted):"
echo "| | Zelk | xwallpaper --zoom | hsetroot -cover | feh --bg-fill |"
echo "|---|---|---|---|---|"
echo "| 24 MP JPEG | $big_zelk | $big_xwp | $big_hsr | $big_feh |"
echo "| 24 MP JPEG peak RSS (MiB) | $big_zelk_rss | $big_xwp_rss | | |"
echo "| 1920x1080 JPEG | $hdj_zelk | $hdj_xwp | $hdj_hsr | $hdj_feh |"
echo "| 1920x1080 BMP | $hdb_zelk | | $hdb_hsr | $hdb_feh |"
echo "| folder of 10,000 JPEGs (-e / --randomize) | $many_zelk | | | $many_feh |"
echo "| zelk -e alone (start-up, no change) | $startup_zelk | | | |"
echo
echo "Listing 100,000 files ($floor_count pictures): floor $list_floor ms, zelk $list_zelk ms, find $list_find ms"
echo
echo "Idle over ${idle_seconds}s (RSS / PSS / private MiB, CPU s per minute, voluntary wake-ups per minute):"
echo "- zelk -m -t 3600:  $zelk_rss / $zelk_pss / $zelk_private, $zelk_cpu s, $zelk_wakeups"
echo "- $ref_name:  $ref_rss / $ref_pss / $ref_private, $ref_cpu s, $ref_wakeups"
echo "- a bare wxGTK window (the toolkit alone, shown, OpenGL off):  $bare_rss / $bare_pss / $bare_private"
echo "  limits for zelk: private <= 25 MiB, RSS <= 0.65 x the reference, CPU <= 0.02 s, wake-ups about 60 (one tick a second)"
echo "  (private = Private_Clean + Private_Dirty: library pages no other process maps count too)"
echo
echo "$changes changes (X root backend, a 640x360 JPEG): RSS $loop_first_rss KiB after the first"\
    "sample, $loop_last_rss KiB at the end; server pixmaps $loop_first_pixmaps -> $loop_last_pixmaps"\
    "(max $loop_max_pixmaps)"
if [ "$failures" -gt 0 ]; then
    echo
    echo "$failures check(s) failed: see the messages above."
    exit 1
fi
exit 0
}
