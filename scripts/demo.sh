#!/usr/bin/env bash
# Shows Zelk on a virtual screen: makes a few pictures, starts the program with a new picture,
# and saves a screenshot of the screen. Usage: scripts/demo.sh path/to/zelk
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh" demo
# shellcheck source=scripts/xvfb.sh
source "$here/xvfb.sh"
zelk=$(realpath "$1")
work=$(mktemp -d /tmp/zelk-demo.XXXXXX)
mkdir -p "$work/home" "$work/Bilder"
convert -size 1280x1024 gradient:'#1d4e89'-'#f6c667' "$work/Bilder/Abendhimmel.jpg"
convert -size 1280x1024 radial-gradient:'#f4f1de'-'#3d405b' "$work/Bilder/Mond.bmp"
convert -size 1280x1024 plasma:green-blue -blur 0x8 "$work/Bilder/Wald.jpg"

app=
stop()
{
    [ -z "$app" ] || kill -TERM "$app" 2>/dev/null || true
    [ -z "$app" ] || wait "$app" 2>/dev/null || true
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap stop EXIT
start_xvfb 1280x1024x24
export DISPLAY=$XVFB_DISPLAY
export NO_AT_BRIDGE=1 # no accessibility bus left behind

HOME="$work/home" "$zelk" -f "$work/Bilder" -l &
app=$!

# The window is up once it is shown with the new picture's name in its title, "Zelk << name >>"
# (xdotool matches titles case-insensitively, so each candidate is compared again exactly).
shown=
for _ in $(seq 300); do
    for window in $(xdotool search --onlyvisible --name '^Zelk << .+ >>$' 2>/dev/null); do
        [[ $(xdotool getwindowname "$window" 2>/dev/null) =~ ^Zelk\ \<\<\ .+\ \>\>$ ]] &&
            shown=$window
    done
    [ -z "$shown" ] || break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$shown" ]; then
    echo "demo: the Zelk window did not appear within 30 s" >&2
    exit 1
fi
xwd -root -silent | convert xwd:- "$work/screenshot.png"
echo "Screenshot: $work/screenshot.png"
