#!/usr/bin/env bash
# The tray icon's tooltip while the pointer rests on the icon and the change timer runs, under
# a window manager with the tray (trayer) in the top right corner: the open tooltip follows the
# countdown every second, grows when the title names a long picture, and stays on the screen.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

# The change timer's interval, and how long the pointer rests on the icon: long enough to see
# the countdown run and the picture change at least once.
readonly TIMER_SECONDS=6
readonly WATCH_SECONDS=10

pictures=$(make_folder pictures)
long_name=ein_sehr_langer_name_fuer_ein_bild_das_im_tooltip_nicht_daneben_passt.jpg
make_picture "$pictures/$long_name" '#008080'

start_window_manager
start_tray
read -r screen_w screen_h < <(screen_size)
start_zelk -t "$TIMER_SECONDS" -f "$pictures"
wait_window Zelk >/dev/null
icon=$(wait_tray_icon)
read -r icon_x icon_y icon_w icon_h < <(xwininfo -id "$icon" |
    awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
         /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')

# open_tooltip: the tooltip window on the screen (the program names it "zelk"), or nothing.
open_tooltip()
{
    local w
    for w in $(windows_titled zelk); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; then
            echo "$w"
            return
        fi
    done
}

# tooltip_sample WINDOW: "X Y WIDTH HEIGHT SIGNATURE" of the tooltip as it is on the screen,
# or nothing when it has just closed.
tooltip_sample()
{
    local geometry signature
    geometry=$(xwininfo -id "$1" 2>/dev/null |
        awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
             /Width:/ {w = $2} /Height:/ {h = $2} END {if (w) print x, y, w, h}') || return 0
    signature=$(xwd -id "$1" -silent 2>/dev/null | md5sum) || return 0
    signature=${signature%% *}
    [ -z "$geometry" ] || [ -z "$signature" ] || echo "$geometry $signature"
}

note "the pointer rests on the icon: the tooltip opens"
xdotool mousemove --window "$icon" $((icon_w / 2)) $((icon_h / 2))
deadline=$((SECONDS + WAIT_LIMIT))
until [ -n "$(open_tooltip)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no tooltip opened over the tray icon"
    sleep 0.1
done

note "it follows the countdown and the new picture, on the screen"
declare -A looks=()
widest=0
samples=0
deadline=$((SECONDS + WATCH_SECONDS))
tip=$(open_tooltip)
while [ "$SECONDS" -lt "$deadline" ]; do
    sample=$(tooltip_sample "$tip")
    if [ -z "$sample" ]; then
        tip=$(open_tooltip)
        [ -n "$tip" ] || fail "the tooltip closed while the pointer rested on the icon"
        continue
    fi
    read -r x y w h signature <<<"$sample"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_w" ] ||
        [ $((y + h)) -gt "$screen_h" ]; then
        fail "the tooltip (${w}x$h at $x,$y) runs off the ${screen_w}x$screen_h screen"
    fi
    [ "$y" -ge $((icon_y + icon_h)) ] || [ $((y + h)) -le "$icon_y" ] ||
        fail "the tooltip (${w}x$h at $x,$y) covers the icon at $icon_x,$icon_y"
    looks[$signature]=1
    [ "$w" -le "$widest" ] || widest=$w
    samples=$((samples + 1))
    sleep 0.1
done
note "$samples samples, ${#looks[@]} different pictures of the tooltip, widest ${widest} px"
# The countdown alone changes the text every second; a stale tooltip keeps one.
[ "${#looks[@]}" -ge 4 ] ||
    fail "the open tooltip showed only ${#looks[@]} different texts in $WATCH_SECONDS s"
# "Zelk << <the long name> >>" is far wider than the "Zelk:" and countdown it opened with.
[ "$widest" -ge 300 ] || fail "the open tooltip never grew to name the new picture"

xdotool mousemove 0 $((screen_h - 1)) # away from the tray
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
note "passed"
