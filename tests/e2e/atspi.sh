# Helpers for the tests that read the program's windows through the accessibility bus (AT-SPI)
# as a screen reader does. Sourced after lib.sh and desktop_session.sh: the accessibility bus
# is a service of the test's own session bus and ends with it.
# shellcheck shell=bash

[ -x /usr/libexec/at-spi-bus-launcher ] ||
    fail "at-spi2-core is not installed (scripts/setup.sh test)"
# Debian's Python, which has pyatspi; a python3 earlier on PATH may not.
ATSPI_READ=(/usr/bin/python3 -I "$E2E_DIR/atspi_read.py")
"${ATSPI_READ[0]}" -c 'import pyatspi' 2>/dev/null ||
    fail "python3-pyatspi is not installed (scripts/setup.sh test)"

# A start with the bridge on waits for the accessibility bus, which the first start launches
# (its bus and its registry): slower than a plain start on a loaded machine.
# shellcheck disable=SC2034 # used by the scripts that source this file
readonly ACCESSIBLE_START_LIMIT=30

# atspi COMMAND APP: atspi_read.py's answer (see there).
atspi() { "${ATSPI_READ[@]}" "$@"; }

# start_accessible_zelk ARGS...: start_zelk with GTK's accessibility bridge on, for this
# program only (every other GTK start in the tests keeps it off).
start_accessible_zelk()
{
    unset NO_AT_BRIDGE
    start_zelk "$@"
    export NO_AT_BRIDGE=1
}

# accessible_window_showing APP: whether the application shows a window on the bus.
accessible_window_showing() { atspi tree "$1" 2>/dev/null | grep -q '^1|frame|.*|showing'; }

# wait_accessible_tree [APP]: waits until the application shows a window on the bus.
wait_accessible_tree()
{
    WAIT_INTERVAL=0.2 wait_for "$WAIT_LIMIT" "the program's window is not on the accessibility bus" \
        accessible_window_showing "${1:-zelk}"
}

# focused_is ROLE|NAME: prints the focused object; whether it is that one.
focused_is()
{
    local focus
    focus=$(atspi focused zelk || true)
    echo "$focus"
    [ "$focus" = "$1" ]
}

# wait_focus ROLE|NAME: waits (bounded) until that object has the focus; prints the focused
# object either way, for the caller to judge.
wait_focus() { WAIT_INTERVAL=0.2 wait_until "$WAIT_LIMIT" focused_is "$1" || echo "$WAIT_SEEN"; }

# accessible_names ROLE: the names of the objects of that role, one a line.
accessible_names() { atspi tree zelk | awk -F'|' -v role="$1" '$2 == role {print $3}'; }

# status_bar_matches PATTERN: prints the status bar's name; whether it matches the extended regex.
status_bar_matches()
{
    local name
    name=$(accessible_names "status bar")
    echo "$name"
    grep -Eq -- "$1" <<<"$name"
}

# wait_status_bar PATTERN: waits until the status bar's name matches the extended regex.
wait_status_bar()
{
    WAIT_INTERVAL=0.2 wait_until "$WAIT_LIMIT" status_bar_matches "$1" >/dev/null ||
        fail "the status bar reads \"$WAIT_SEEN\", expected /$1/"
}

# label_matching PATTERN: prints the first label whose name (line breaks as \n) matches the
# extended regex; fails where there is none.
label_matching()
{
    local label
    label=$(accessible_names label | grep -E -- "$1" | head -n 1 || true)
    [ -n "$label" ] && echo "$label"
}

# wait_accessible_label PATTERN: waits for a label whose name matches the extended regex;
# prints its name.
wait_accessible_label()
{
    WAIT_INTERVAL=0.2 wait_for "$WAIT_LIMIT" "no label /$1/ on the accessibility bus" \
        label_matching "$1"
}

# other_window_titled TITLE WINDOW: prints a visible window titled TITLE that is not WINDOW.
other_window_titled()
{
    local found
    found=$(windows_titled "$1" | grep -vx "$2" | head -n 1 || true)
    [ -n "$found" ] && echo "$found"
}

# wait_other_window TITLE WINDOW: waits for a visible window titled TITLE that is not WINDOW
# (a box with the main window's caption); prints its id.
wait_other_window()
{
    wait_for "$WAIT_LIMIT" "no second window titled \"$1\"" other_window_titled "$1" "$2"
}
