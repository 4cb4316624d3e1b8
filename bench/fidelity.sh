#!/usr/bin/env bash
# What lands on the screen: Zelk and the setters a Linux user would pick instead (xwallpaper,
# hsetroot, feh) draw real photos from Debian's wallpaper packages on a private Xvfb; each
# capture of the root window is compared with a careful reference, ImageMagick's Lanczos resize
# of the whole photo to cover the screen, cropped to its centre. Then a zone plate for
# aliasing, and the CPU time of a 24 MP change next to the decoder's floor and xwallpaper, in
# the same run. Prints Markdown tables. Not a test: nothing here fails on a slow machine.
#
# Usage: bench/fidelity.sh       (as root or with sudo for the package installation)
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_RUNS (timed rounds,
# default 11), BENCH_BASELINE (another zelk binary, e.g. an older build, timed beside it),
# BENCH_ZELK (a zelk binary already built, used instead of building one), BENCH_KEEP=1 keeps the
# work folder with the captures.
set -euo pipefail
# Bash reads a script as it runs: all of it sits in one block, so that editing this file
# during a run cannot break the run.
{
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BENCH_BUILD:-$repo/build-bench}
runs=${BENCH_RUNS:-11}
baseline=${BENCH_BASELINE:-}
python=/usr/bin/python3 # Debian's, with Debian's numpy

log() { printf 'fidelity: %s\n' "$*" >&2; }

# --- what the bench needs --------------------------------------------------------------------
packages=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libx11-dev
    libxrandr-dev libjpeg62-turbo-dev xvfb x11-xserver-utils imagemagick python3 python3-numpy
    libjpeg-turbo-progs xwallpaper hsetroot feh mate-backgrounds lomiri-wallpapers)
missing=()
for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    log "installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

zelk=${BENCH_ZELK:-}
if [ -z "$zelk" ]; then
    log "building zelk (Release) in $build"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target zelk >/dev/null
    zelk=$build/zelk
fi

# Photos of several sizes and chroma samplings: smaller than the screen (enlarged), a little
# larger (decoded at full size), and camera-sized (decoded at a fraction of the size).
photos=(
    /usr/share/backgrounds/mate/nature/Dune.jpg                 # 1680x1050, 4:2:2
    /usr/share/backgrounds/mate/nature/RainDrops.jpg            # 1920x1200, 4:2:0
    /usr/share/backgrounds/mate/nature/Storm.jpg                # 1920x1280, 4:2:2
    /usr/share/backgrounds/mate/nature/LadyBird.jpg             # 2560x1600, 4:2:0
    /usr/share/backgrounds/picosdeeuropa_by_Aitzol_Berasategi.jpg # 3264x2448, 4:2:0
    /usr/share/backgrounds/Bridge_by_Sander_Klootwijk.jpg       # 4352x2448, 4:2:2
    /usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg   # 5312x2988, 4:2:0
    /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg # 4:2:2
    /usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg         # 6028x3391, 4:2:2
)
screens=(1920x1080 1280x1024)

# --- a private work folder and X server --------------------------------------------------------
work=$(mktemp -d /tmp/zelk-fidelity.XXXXXX)
xvfb_pid=
cleanup()
{
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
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

unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY GNOME_DESKTOP_SESSION_ID
unset KDE_FULL_SESSION SWAYSOCK HYPRLAND_INSTANCE_SIGNATURE
export XDG_SESSION_TYPE=x11
export HOME=$work/home
mkdir -p "$HOME"

start_screen() # WxH
{
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; }
    start_xvfb "${1}x24"
    xvfb_pid=$XVFB_PID
    export DISPLAY=$XVFB_DISPLAY
}

# Zelk takes a folder: each picture gets one of its own.
zelk_folder() # PICTURE
{
    local folder
    folder=$work/folders/$(basename "$1")
    mkdir -p "$folder"
    ln -sf "$1" "$folder/"
    echo "$folder"
}

setters=(zelk xwallpaper hsetroot feh)
[ -z "$baseline" ] || setters+=(baseline)
set_with() # SETTER PICTURE
{
    case $1 in
    zelk) "$zelk" -e -l -f "$(zelk_folder "$2")" ;;
    baseline) "$baseline" -e -l -f "$(zelk_folder "$2")" ;;
    xwallpaper) xwallpaper --zoom "$2" ;;
    hsetroot) hsetroot -cover "$2" ;;
    feh) feh --no-fehbg --bg-fill "$2" ;;
    esac
}

# Sets the picture and captures the root window; a setter that leaves the magenta root alone
# shows up as a very low PSNR.
capture() # SETTER PICTURE OUT.ppm
{
    hsetroot -solid '#ff00ff' >/dev/null 2>&1
    set_with "$1" "$2" >/dev/null 2>&1 || log "ERROR: $1 failed on $2"
    import -window root -depth 8 "ppm:$3"
}

# The reference: the whole photo resized with ImageMagick's Lanczos filter to cover the screen
# (the same scale as a crop at source resolution, without rounding the crop to whole pixels),
# then its centre. In 16 bits: ImageMagick's reduction to 8 bits truncates, which would put the
# reference half a level below the exact result.
reference() # PICTURE WxH OUT.ppm
{
    convert "$1" -filter Lanczos -resize "$2^" -gravity center -extent "$2" -depth 16 "ppm:$3"
}

# --- fidelity per photo ------------------------------------------------------------------------
quality_rows=()
for screen in "${screens[@]}"; do
    log "photos on $screen"
    start_screen "$screen"
    for photo in "${photos[@]}"; do
        name=$(basename "$photo" .jpg)
        size=$(identify -format '%wx%h' "$photo")
        reference "$photo" "$screen" "$work/ref.ppm"
        row="| $name ($size) | $screen |"
        for setter in "${setters[@]}"; do
            capture "$setter" "$photo" "$work/$setter.ppm"
            read -r psnr ssim sharp dr dg db < <("$python" "$here/fidelity.py" compare \
                "$work/ref.ppm" "$work/$setter.ppm")
            row+=" $psnr / $ssim / $sharp / $dr $dg $db |"
        done
        quality_rows+=("$row")
    done
done

# --- aliasing: zone plates ---------------------------------------------------------------------
# One JPEG decoded at 4/8 that leaves a last step of 1.30, and one BMP (no decoder scaling, a
# last step of 1.93); xwallpaper reads no BMP and gets a PNG of the same pixels.
log "zone plates on 1920x1080"
start_screen 1920x1080
alias_rows=()
for plate in 5000x2813:jpg 3700x2081:bmp; do
    size=${plate%:*} kind=${plate#*:}
    width=${size%x*} height=${size#*x}
    rm -f "$work"/plate-peer.*
    "$python" "$here/fidelity.py" zoneplate "$width" "$height" "$work/plate.ppm"
    case $kind in
    jpg) convert "$work/plate.ppm" -sampling-factor 1x1 -quality 97 "$work/plate.jpg"
        cp "$work/plate.jpg" "$work/plate-peer.jpg" ;;
    bmp) convert "$work/plate.ppm" -type TrueColor BMP3:"$work/plate.bmp"
        convert "$work/plate.ppm" "$work/plate-peer.png" ;;
    esac
    reference "$work/plate.ppm" 1920x1080 "$work/plate-ref.ppm"
    row="| zone plate $size $kind | $("$python" "$here/fidelity.py" alias "$width" "$height" "$work/plate-ref.ppm") |"
    for setter in "${setters[@]}"; do
        picture=$work/plate.$kind
        case $setter in zelk | baseline) ;; *) picture=$(ls "$work"/plate-peer.*) ;; esac
        capture "$setter" "$picture" "$work/plate-$setter.ppm"
        row+=" $("$python" "$here/fidelity.py" alias "$width" "$height" "$work/plate-$setter.ppm") |"
    done
    alias_rows+=("$row")
done

# --- speed: CPU time of a 24 MP change, in the same run ------------------------------------------
log "timing a 24 MP 4:2:0 JPEG onto 1920x1080 ($runs rounds)"
mkdir -p "$work/big"
convert -seed 1 -size 600x400 plasma:fractal -blur 0x1 -resize '6000x4000!' \
    -attenuate 0.4 +noise Gaussian -sampling-factor 2x2 -quality 90 "$work/big/big.jpg"
big=$work/big/big.jpg
commands=("$zelk -e -l -f $work/big" "djpeg -scale 1/8 $big" "xwallpaper --zoom $big"
    "djpeg -dct int ${photos[1]}" "djpeg -dct fast ${photos[1]}" "$zelk -e" "xsetroot -solid black" "true")
[ -z "$baseline" ] || commands+=("$baseline -e -l -f $work/big")
mapfile -t cpu < <("$python" "$here/interleave.py" "$runs" 2 --cpu "${commands[@]}")

# --- the tables ----------------------------------------------------------------------------------
echo
echo "Picture fidelity, $(date -u +%Y-%m-%d), Xvfb, against ImageMagick's Lanczos cover"
echo "(PSNR dB / SSIM of the luma / sharpness, mean |Laplacian| against the reference's /"
echo "colour offset in levels, red green blue)"
echo
extra_head= extra_rule=
[ -z "$baseline" ] || { extra_head=" baseline zelk |" extra_rule="---|"; }
echo "| Photo | Screen | Zelk | xwallpaper --zoom | hsetroot -cover | feh --bg-fill |$extra_head"
echo "|---|---|---|---|---|---|$extra_rule"
printf '%s\n' "${quality_rows[@]}"
echo
echo "Aliasing on a zone plate, 1920x1080: RMS deviation (levels) where the rings are finer"
echo "than the screen can show (0 = flat grey as it should be):"
echo
echo "| Zone plate | Reference | Zelk | xwallpaper | hsetroot | feh |$extra_head"
echo "|---|---|---|---|---|---|$extra_rule"
printf '%s\n' "${alias_rows[@]}"
echo
echo "CPU time (user + system, ms, medians of $runs interleaved rounds):"
echo
"$python" - "${cpu[@]}" <<'EOF'
import sys
(zelk, floor, xwp, dct_int, dct_fast, start, xsetroot, true), rest = sys.argv[1:9], sys.argv[9:]
zelk, floor, xwp = float(zelk), float(floor), float(xwp)
print("| What | ms | Ratio |")
print("|---|---|---|")
print("| zelk -e, 24 MP 4:2:0 onto 1920x1080 | %.1f | |" % zelk)
print("| djpeg -scale 1/8 of the same file | %.1f | zelk / djpeg: %.2f (goal <= 1.5) |" % (floor, zelk / floor))
print("| xwallpaper --zoom of the same file | %.1f | zelk / xwallpaper: %.2f |" % (xwp, zelk / xwp))
if rest:
    print("| baseline zelk, same file | %s | baseline / xwallpaper: %.2f |" % (rest[0], float(rest[0]) / xwp))
print("| djpeg -dct int / -dct fast, RainDrops (1920x1200, full size) | %s / %s | %.2f |"
      % (dct_int, dct_fast, float(dct_int) / float(dct_fast)))
print("| zelk -e alone (start-up) / xsetroot -solid / true | %s / %s / %s | |" % (start, xsetroot, true))
EOF
exit 0
}
