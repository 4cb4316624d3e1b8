#!/usr/bin/env bash
# Shows Zelk on a virtual screen: makes a few pictures, starts the program with a new picture,
# and saves a screenshot of the screen. Usage: scripts/demo.sh path/to/zelk
set -euo pipefail
zelk=$(realpath "$1")
work=$(mktemp -d /tmp/zelk-demo.XXXXXX)
mkdir -p "$work/home" "$work/Bilder"
convert -size 1280x1024 gradient:'#1d4e89'-'#f6c667' "$work/Bilder/Abendhimmel.jpg"
convert -size 1280x1024 radial-gradient:'#f4f1de'-'#3d405b' "$work/Bilder/Mond.bmp"
convert -size 1280x1024 plasma:green-blue -blur 0x8 "$work/Bilder/Wald.jpg"

fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"
trap 'kill $xvfb 2>/dev/null || true' EXIT

HOME="$work/home" "$zelk" -f "$work/Bilder" -l &
app=$!
sleep 3
xwd -root -silent | convert xwd:- "$work/screenshot.png"
kill -TERM "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "Screenshot: $work/screenshot.png"
