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
    [ -z "${XVFB_PID:-}" ] || wait "$XVFB_PID" 2>/dev/null || true
}
trap stop EXIT
start_xvfb 1280x1024x24
export DISPLAY=$XVFB_DISPLAY
export NO_AT_BRIDGE=1 # no accessibility bus left behind

HOME="$work/home" "$zelk" -f "$work/Bilder" -l &
app=$!

# The window is up once its title names the new picture: exactly "Zelk << NAME >>" for one of
# the pictures. xdotool finds titles by a case-insensitive pattern, so each candidate is
# compared again exactly.
titles=()
for picture in "$work/Bilder"/*; do
    titles+=("Zelk << ${picture##*/} >>")
done
window_titled()
{
    local window pattern
    # shellcheck disable=SC2001 # bash patterns cannot put a backslash before each match
    pattern=$(sed 's/[][\.*^$?+(){}|]/\\&/g' <<<"$1")
    for window in $(xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" != "$1" ] || return 0
    done
    return 1
}
shown=
for _ in $(seq 300); do
    for title in "${titles[@]}"; do
        ! window_titled "$title" || shown=$title
    done
    [ -z "$shown" ] || break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$shown" ]; then
    echo "demo: no window titled \"Zelk << NAME >>\" for one of the pictures within 30 s" >&2
    exit 1
fi
xwd -root -silent | convert xwd:- "$work/screenshot.png"
echo "Shown: $shown"
echo "Screenshot: $work/screenshot.png"
