# Helpers shared by the end-to-end tests. Each tests/e2e/test_*.sh sources this file and runs
# on its own Xvfb server (tests/with-xvfb.sh) with ZELK_BIN naming the program.
#
# Every program start and every wait is bounded, so a hanging program fails the test with a
# message instead of stalling CI: wait_for, stop_tree and start_session_bus come from
# tests/steps.sh. Each test gets a fresh HOME (the settings file lives there) that is removed,
# together with every process the test started, when the script ends.
# shellcheck shell=bash

set -euo pipefail

: "${ZELK_BIN:?ZELK_BIN must name the zelk binary}"
: "${DISPLAY:?no DISPLAY: run the test through tests/with-xvfb.sh}"
ZELK_BIN=$(realpath "$ZELK_BIN") # the tests change the working directory

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xvfb.sh
source "$E2E_DIR/../../scripts/xvfb.sh"
# shellcheck source=tests/steps.sh
source "$E2E_DIR/../steps.sh"
E2E_NAME=$(basename "$0" .sh)
XQUERY=(python3 -I "$E2E_DIR/xquery.py")

# How long the program and the waits may take before the test gives up (seconds).
readonly ZELK_RUN_LIMIT=60
readonly WAIT_LIMIT=10
# Allowed difference per colour channel: JPEG coding shifts solid colours by a few steps.
readonly COLOUR_TOLERANCE=24

TEST_ROOT=$(mktemp -d /tmp/zelk-e2e.XXXXXX)
chmod 755 "$TEST_ROOT" # the unprivileged-user case must reach its folders
export HOME=$TEST_ROOT/home
mkdir "$HOME"
SETTINGS_FILE=$HOME/Zelk_Settings.ini
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# A desktop session in the caller's environment would send the program to another backend.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
unset SWAYSOCK HYPRLAND_INSTANCE_SIGNATURE DBUS_SESSION_BUS_ADDRESS
export XDG_SESSION_TYPE=x11
# GTK would start the accessibility bus for each program start, and it outlives the program.
export NO_AT_BRIDGE=1

# The processes the test started, stopped when it ends with what they started in turn: first
# its session's (SESSION_PIDS, e.g. a bus and a panel), then OWNED_PIDS.
OWNED_PIDS=()

cleanup()
{
    stop_session
    stop_tree "${OWNED_PIDS[@]}"
    rm -rf "$TEST_ROOT"
}
trap cleanup EXIT

note() { echo "[$E2E_NAME] $*"; }

# Lists the titles of the visible top-level windows, to show what was on screen at a failure.
describe_windows()
{
    local w title
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        title=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        printf '  window %s "%s"\n' "$w" "$title"
    done
}

fail()
{
    echo "FAIL [$E2E_NAME]: $*" >&2
    echo "visible windows:" >&2
    describe_windows >&2
    exit 1
}

skip()
{
    echo "SKIP [$E2E_NAME]: $*"
    exit 0
}

# ---------------------------------------------------------------- pictures and folders

# make_picture PATH COLOUR [SIZE]: a solid picture; the format follows the extension.
make_picture()
{
    local path=$1 colour=$2 size=${3:-64x48} format
    case "${path,,}" in
    *.bmp) format=BMP3 ;;
    *) format=JPEG ;;
    esac
    convert -size "$size" "xc:$colour" -quality 95 "$format:$path" ||
        fail "convert could not write $path"
}

# make_folder NAME: a fresh directory under the test's root; prints its path.
make_folder()
{
    local dir=$TEST_ROOT/$1
    mkdir -p "$dir"
    echo "$dir"
}

# picture_list DIR: the names the program lists, in its order: the JPEGs, then the BMPs, each in
# raw directory order, any letter case.
picture_list()
{
    local names
    names=$(ls -U1 "$1")
    grep -i '\.jpg$' <<<"$names" || true
    grep -i '\.bmp$' <<<"$names" || true
}

# ------------------------------------------------------------------------- the program

# run_zelk ARGS...: runs the program in the foreground; its exit code goes to ZELK_STATUS.
run_zelk()
{
    ZELK_STATUS=0
    timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" "$@" || ZELK_STATUS=$?
    [ "$ZELK_STATUS" -ne 124 ] || fail "zelk $* did not end within $ZELK_RUN_LIMIT s"
}

# start_zelk ARGS...: starts the program in the background. ZELK_WRAPPER is the bounding
# `timeout` process (wait on it for the exit code), ZELK_PID the program itself.
# ZELK_RUN_AS=user runs it as that user instead.
start_zelk()
{
    local prefix=()
    if [ -n "${ZELK_RUN_AS:-}" ]; then
        prefix=(runuser -u "$ZELK_RUN_AS" -- env "HOME=$HOME" "DISPLAY=$DISPLAY")
    fi
    timeout -k 5 "$ZELK_RUN_LIMIT" "${prefix[@]}" "$ZELK_BIN" "$@" &
    ZELK_WRAPPER=$!
    OWNED_PIDS+=("$ZELK_WRAPPER")
    ZELK_PID=$(wait_for "$WAIT_LIMIT" "zelk $* did not start" started_zelk)
    OWNED_PIDS+=("$ZELK_PID")
}

# started_zelk: the program's pid once ZELK_WRAPPER has started it, or the wrapper's own when it
# has already ended (e.g. -e; wait_zelk_exit collects it).
started_zelk()
{
    local child
    if ! child=$(pgrep -P "$ZELK_WRAPPER"); then
        none_running "$ZELK_WRAPPER" || return 1
        child=$ZELK_WRAPPER
    elif [ -n "${ZELK_RUN_AS:-}" ]; then
        # runuser stays in between as the program's parent: signals must reach the program.
        child=$(pgrep -P "$child") || return 1
    fi
    echo "$child"
}

# wait_zelk_exit: waits (bounded) for the program started by start_zelk to end; its exit code
# goes to ZELK_STATUS.
wait_zelk_exit()
{
    wait_for "$WAIT_LIMIT" "zelk (pid $ZELK_PID) did not end within $WAIT_LIMIT s" \
        none_running "$ZELK_WRAPPER"
    ZELK_STATUS=0
    wait "$ZELK_WRAPPER" || ZELK_STATUS=$?
}

# expect_exit_code CODE WHAT: checks ZELK_STATUS after run_zelk or wait_zelk_exit.
expect_exit_code()
{
    [ "$ZELK_STATUS" -eq "$1" ] || fail "$2: exit code $ZELK_STATUS, expected $1"
}

# expect_change_failure WHAT STDERR-PATTERN FOLDER [ENV...]: one change with -e from FOLDER, with
# ENV set, ends with the box of error 0 and status 1, and standard error names the cause.
expect_change_failure()
{
    local what=$1 pattern=$2 folder=$3
    shift 3
    note "$what: the failure box and status 1"
    env "$@" timeout -k 5 "$ZELK_RUN_LIMIT" "$ZELK_BIN" -e -l -f "$folder" 2>"$TEST_ROOT/err" &
    ZELK_WRAPPER=$!
    ZELK_PID=$ZELK_WRAPPER
    OWNED_PIDS+=("$ZELK_WRAPPER")
    answer_box "Fehler Nummer: 0"
    wait_zelk_exit
    expect_exit_code 1 "$what"
    grep -q "$pattern" "$TEST_ROOT/err" || fail "$what: standard error says: $(cat "$TEST_ROOT/err")"
}

# ------------------------------------------------------------------------------ windows

# windows_titled [--all] TITLE: the visible windows (with --all: shown or not) whose title is
# exactly TITLE. xdotool matches titles as a case-insensitive pattern (GTK's hidden leader
# windows are named "zelk"), so the candidates are compared again exactly.
windows_titled()
{
    local visible=--onlyvisible pattern w
    if [ "$1" = --all ]; then
        visible=
        shift
    fi
    # shellcheck disable=SC2001 # bash patterns cannot put a backslash before each match
    pattern=$(sed 's/[][\.*^$?+(){}|]/\\&/g' <<<"$1")
    # shellcheck disable=SC2086 # no option at all with --all
    for w in $(xdotool search $visible --name "^$pattern\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" != "$1" ] || echo "$w"
    done
}

# first_window_titled TITLE: one visible window with exactly that title.
first_window_titled()
{
    local found
    found=$(windows_titled "$1" | head -n 1)
    [ -n "$found" ] && echo "$found"
}

# wait_window TITLE [SECONDS]: waits for a visible window with exactly that title; prints its id.
wait_window()
{
    local limit=${2:-$WAIT_LIMIT}
    wait_for "$limit" "no window titled \"$1\" within $limit s" first_window_titled "$1"
}

# window_title WINDOW matches PATTERN | differs-from OLD: prints the window's title; whether it
# matches the extended regex, or differs from OLD.
window_title()
{
    local title
    title=$(xdotool getwindowname "$1" 2>/dev/null) || { echo "window $1 is gone" && return 1; }
    echo "$title"
    case $2 in
    matches) grep -Eq -- "$3" <<<"$title" ;;
    differs-from) [ "$title" != "$3" ] ;;
    esac
}

# wait_title WINDOW PATTERN: waits until the window's title matches the extended regex; prints it.
wait_title()
{
    wait_for "$WAIT_LIMIT" "title of window $1 did not match /$2/" window_title "$1" matches "$2"
}

# wait_new_title WINDOW OLD: waits until the window's title is no longer OLD; prints the new one.
wait_new_title()
{
    wait_for "$WAIT_LIMIT" "title of window $1 stayed" window_title "$1" differs-from "$2"
}

# title_picture TITLE: the picture named in a title "Zelk << name >>"; fails on any other form.
title_picture()
{
    [[ $1 =~ ^Zelk\ \<\<\ (.+)\ \>\>$ ]] || fail "title \"$1\" does not name a picture"
    echo "${BASH_REMATCH[1]}"
}

# is_viewable WINDOW: whether the window is mapped and all its ancestors are.
is_viewable()
{
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
not_viewable() { ! is_viewable "$1"; }

# send_keys WINDOW KEY...: gives the window the input focus, then types the keys through XTest.
# There is no window manager, so windowactivate (which asks one) does not work; windowfocus
# sets the focus directly.
send_keys()
{
    local window=$1
    shift
    xdotool windowfocus --sync "$window" key --clearmodifiers "$@" ||
        fail "could not send $* to window $window"
}

# program_windows: the visible windows of the program's class, sorted; an open menu is one.
program_windows() { xdotool search --onlyvisible --classname '^zelk$' 2>/dev/null | sort; }

# new_program_window BEFORE: one visible program window that is not in BEFORE (an earlier
# program_windows list).
new_program_window()
{
    local found
    found=$(comm -13 <(echo "$1") <(program_windows) | head -n 1)
    [ -n "$found" ] && echo "$found"
}

# wait_new_program_window BEFORE: waits for a visible program window that is not in BEFORE, e.g.
# a menu that was just asked for; prints its id.
wait_new_program_window()
{
    wait_for "$WAIT_LIMIT" "no new window (menu) of the program appeared" new_program_window "$1"
}

# wait_gone WINDOW [SECONDS]: whether the window disappears (unmapped or destroyed) in time.
wait_gone() { wait_until "${2:-$WAIT_LIMIT}" not_viewable "$1"; }

# answer_box CAPTION: waits for a message box with that caption (its window title) and presses
# its OK button with Return. A key sent before GTK has set up the dialog is lost, so the key is
# sent again while the box stays up.
answer_box()
{
    local caption=$1 box
    box=$(wait_window "$caption")
    for _ in 1 2 3 4 5; do
        send_keys "$box" Return
        if wait_gone "$box" 2; then
            note "answered the box \"$caption\""
            return 0
        fi
    done
    fail "the box \"$caption\" did not close on Return"
}

# ------------------------------------------------------------------------ root window

screen_size()
{
    xwininfo -root | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}'
}

# root_pixels X,Y...: one "R,G,B" line (0-255) per point, from one picture of the root window.
root_pixels()
{
    local format='' point x y
    for point in "$@"; do
        x=${point%,*}
        y=${point#*,}
        format+="%[fx:int(255*p{$x,$y}.r+0.5)],%[fx:int(255*p{$x,$y}.g+0.5)],"
        format+="%[fx:int(255*p{$x,$y}.b+0.5)]\n"
    done
    xwd -root -silent | convert xwd:- -format "$format" info: ||
        fail "could not read the root window back"
}

# rgb_of '#RRGGBB': prints "R,G,B".
rgb_of()
{
    local hex=${1#\#}
    echo "$((16#${hex:0:2})),$((16#${hex:2:2})),$((16#${hex:4:2}))"
}

# close_colour "R,G,B" "R,G,B": whether each channel differs by at most COLOUR_TOLERANCE.
close_colour()
{
    local a b i d
    IFS=, read -ra a <<<"$1"
    IFS=, read -ra b <<<"$2"
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        [ "${d#-}" -le "$COLOUR_TOLERANCE" ] || return 1
    done
}

# expect_root_colour '#RRGGBB' X,Y...: the root window shows that colour at each point.
expect_root_colour()
{
    local want got i=0 points
    want=$(rgb_of "$1")
    shift
    points=("$@")
    while read -r got; do
        close_colour "$got" "$want" ||
            fail "root pixel at ${points[i]} is ($got), expected ($want)"
        i=$((i + 1))
    done < <(root_pixels "${points[@]}")
    [ "$i" -eq "${#points[@]}" ] || fail "read $i root pixels, expected ${#points[@]}"
}

# expect_root_covered '#RRGGBB': the colour fills the screen: corners, edges and centre.
expect_root_covered()
{
    local w h
    read -r w h < <(screen_size)
    expect_root_colour "$1" 2,2 $((w - 3)),2 2,$((h - 3)) $((w - 3)),$((h - 3)) \
        $((w / 2)),$((h / 2)) $((w / 2)),2 2,$((h / 2))
}

# root_colour_at X,Y: the root window's colour at one point, "R,G,B".
root_colour_at() { root_pixels "$1"; }

# root_shows '#RRGGBB' X,Y: whether the root window shows that colour at the point; else prints
# the colour it shows there.
root_shows()
{
    local got
    got=$(root_colour_at "$2")
    close_colour "$got" "$(rgb_of "$1")" || { echo "($got)" && false; }
}

# root_property NAME: the pixmap id held by a root window property, or nothing.
root_property()
{
    xprop -root "$1" 2>/dev/null | sed -n 's/.*pixmap id # \(0x[0-9a-fA-F]*\).*/\1/p'
}

# expect_root_pixmap: _XROOTPMAP_ID and ESETROOT_PMAP_ID name the same pixmap, and that pixmap
# still exists at the size of the screen (the setter's connection is gone, its pixmap kept).
# All three are read at one moment (the server grabbed): a running timer may replace the pixmap
# at any time, freeing the old one.
expect_root_pixmap()
{
    local xroot eset size w h
    read -r xroot eset size < <("${XQUERY[@]}" root-pixmap) || fail "cannot read the root pixmap"
    [ "$xroot" != 0x0 ] || fail "_XROOTPMAP_ID is not set on the root window"
    [ "$xroot" = "$eset" ] || fail "_XROOTPMAP_ID ($xroot) and ESETROOT_PMAP_ID ($eset) differ"
    [ "$size" != dead ] || fail "root pixmap $xroot does not exist"
    read -r w h < <(screen_size)
    [ "$size" = "${w}x$h" ] || fail "root pixmap $xroot is $size, the screen ${w}x$h"
}

# expect_no_root_pixmap: no wallpaper was published on the root window.
expect_no_root_pixmap()
{
    [ -z "$(root_property _XROOTPMAP_ID)" ] || fail "_XROOTPMAP_ID was set"
    [ -z "$(root_property ESETROOT_PMAP_ID)" ] || fail "ESETROOT_PMAP_ID was set"
}

# --------------------------------------------------------------------------- settings

# setting SECTION KEY: the stored value, or nothing when the file or the key is missing.
setting()
{
    [ -f "$SETTINGS_FILE" ] || return 0
    awk -v section="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == section); next }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$SETTINGS_FILE"
}

# expect_setting SECTION KEY VALUE: the file holds exactly that value ("" = key absent).
expect_setting()
{
    local got
    got=$(setting "$1" "$2")
    [ "$got" = "$3" ] || fail "setting $1/$2 is \"$got\", expected \"$3\""
}

# write_settings TEXT: the settings file as a user left it before the run.
write_settings() { printf '%s\n' "$1" >"$SETTINGS_FILE"; }

# ------------------------------------------------------------------------------- tray

# GTK's double-click time where no settings daemon names one, and a pause well past it: the
# clicks a person means as separate ones come further apart than that. A tray host reports each
# click, and a click within the double-click time of the previous one belongs to its gesture.
readonly DOUBLE_CLICK_MILLIS=400
readonly PAST_DOUBLE_CLICK=1.2

# start_tray [trayer|wmsystemtray]: a freedesktop system tray: trayer, a panel in the top right
# corner (the default), or wmsystemtray, a tray window of its own as stalonetray's; TRAY_PANEL
# is the window that holds the icons. Returns once it owns the tray selection, so the program
# sees a tray from its start.
start_tray()
{
    local host=${1:-trayer}
    command -v "$host" >/dev/null || fail "$host is not installed (scripts/setup.sh test)"
    case $host in
    trayer)
        timeout -k 5 "$ZELK_RUN_LIMIT" trayer --edge top --align right --widthtype pixel \
            --width 100 --heighttype pixel --height 32 2>/dev/null &
        ;;
    wmsystemtray) timeout -k 5 "$ZELK_RUN_LIMIT" wmsystemtray --non-wmaker >/dev/null 2>&1 & ;;
    *) fail "no tray named $host" ;;
    esac
    TRAY_PID=$!
    OWNED_PIDS+=("$TRAY_PID")
    disown "$TRAY_PID" # no job report when the cleanup ends it
    local screen
    screen=$(xdpyinfo 2>/dev/null | awk '/^default screen number:/ {print $4}')
    wait_for "$WAIT_LIMIT" "$host did not take the tray selection" \
        selection_owned "_NET_SYSTEM_TRAY_S${screen:-0}"
    TRAY_SELECTION=_NET_SYSTEM_TRAY_S${screen:-0}
    case $host in
    trayer) TRAY_PANEL=$(xdotool search --sync --onlyvisible --name '^panel$' | head -n 1) ;;
    wmsystemtray)
        TRAY_PANEL=$(xdotool search --sync --onlyvisible --classname '^wmsystemtray0$' | head -n 1)
        ;;
    esac
}

# stop_tray: ends the tray of start_tray; returns once it has given up the tray selection.
stop_tray()
{
    stop_tree "$TRAY_PID"
    wait_for "$WAIT_LIMIT" "the tray kept its selection" not_selection_owned "$TRAY_SELECTION"
}

# selection_owned NAME: whether a client owns the X selection.
selection_owned() { [ "$("${XQUERY[@]}" selection-owner "$1")" != 0 ]; }
not_selection_owned() { ! selection_owned "$1"; }

# docked_tray_icon: the id of the program's icon window in the tray panel, once it is shown.
docked_tray_icon()
{
    local icon
    icon=$(xwininfo -id "$TRAY_PANEL" -tree | awk '$2 == "\"zelk\":" {print $1; exit}')
    [ -n "$icon" ] && is_viewable "$icon" && echo "$icon"
}

# wait_tray_icon: waits until the program's icon is docked and shown in the tray; prints the
# id of the icon window (a descendant of the tray panel).
wait_tray_icon() { wait_for "$WAIT_LIMIT" "no zelk icon docked in the tray" docked_tray_icon; }

# --------------------------------------------------------------------- window manager

# start_window_manager: openbox, as on a plain X11 desktop, for the tests that activate windows
# and type into them as a person does. Returns once it manages the screen.
start_window_manager()
{
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh test)"
    timeout -k 5 300 openbox >/dev/null 2>&1 &
    OWNED_PIDS+=("$!")
    disown "$!" # no job report when the cleanup ends it
    wait_for "$WAIT_LIMIT" "openbox did not take over the screen" window_manager_running
}

# window_manager_running: whether a window manager has announced itself on the root window.
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# activate_window WINDOW: asks the window manager to activate the window and waits until it is.
activate_window()
{
    timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        fail "the window manager did not activate window $1"
}

# press_keys WINDOW KEY...: activates the window, then presses the keys through XTest.
press_keys()
{
    local window=$1
    shift
    activate_window "$window"
    xdotool key --clearmodifiers "$@" || fail "could not press $* in window $window"
}
