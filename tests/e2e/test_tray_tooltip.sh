#!/usr/bin/env bash
# The tray icon's tooltip while the pointer rests on the icon and the change timer runs, under
# a window manager with the tray (trayer) in the top right corner: the open tooltip follows the
# countdown every second while the pointer keeps still, grows when the title names a long
# picture while the pointer moves a little on the icon (as a resting hand does), and stays on
# the screen throughout.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

# The change timer's interval: the countdown runs a few seconds before the picture changes.
readonly TIMER_SECONDS=8
# How long the pointer keeps still on the icon, to see the countdown run.
readonly STILL_SECONDS=4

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
tooltip_is_open() { [ -n "$(open_tooltip)" ]; }
wait_for "$WAIT_LIMIT" "no tooltip opened over the tray icon" tooltip_is_open

# watch_tooltip SECONDS still|moving [GROWN_WIDTH]: samples the open tooltip for that long (or
# until it is at least GROWN_WIDTH wide), the pointer still or moving a pixel to and fro on the
# icon; every sample must be on the screen and off the icon. Counts the tooltip's different
# looks in LOOKS and its largest width in WIDEST.
watch_tooltip()
{
    local deadline=$((SECONDS + $1)) pointer=$2 grown=${3:-0} tip sample x y w h signature
    local nudge=0
    declare -gA seen=()
    LOOKS=0
    WIDEST=0
    tip=$(open_tooltip)
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ "$pointer" = moving ]; then
            nudge=$((1 - nudge))
            xdotool mousemove --window "$icon" $((icon_w / 2 + nudge)) $((icon_h / 2))
        fi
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
        [ -n "${seen[$signature]:-}" ] || LOOKS=$((LOOKS + 1))
        seen[$signature]=1
        [ "$w" -le "$WIDEST" ] || WIDEST=$w
        [ "$grown" -eq 0 ] || [ "$WIDEST" -lt "$grown" ] || break
        sleep 0.1
    done
}

note "while the pointer keeps still, the tooltip follows the countdown"
watch_tooltip "$STILL_SECONDS" still
# The countdown changes the text every second; a stale tooltip keeps one look.
[ "$LOOKS" -ge 3 ] ||
    fail "the open tooltip showed only $LOOKS different texts in $STILL_SECONDS s"

note "while the pointer moves on the icon, it names the new picture, on the screen"
# "Zelk << <the long name> >>" is far wider than the countdown the tooltip opened with.
watch_tooltip $((TIMER_SECONDS + WAIT_LIMIT)) moving 300
[ "$WIDEST" -ge 300 ] || fail "the open tooltip never grew to name the new picture"
note "the tooltip grew to $WIDEST px; it stays on the screen a moment longer"
watch_tooltip 2 moving

xdotool mousemove 0 $((screen_h - 1)) # away from the tray
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM"
note "passed"
