#!/usr/bin/env bash
# What the gui costs at start: as the first GTK program on a display (a session
# start with Zelk in its autostart), the window loads no OpenGL driver; a GDK_GL setting of the
# user's own is followed. And -e, which needs no window, loads none of the toolkit's libraries.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"

pictures=$(make_folder pictures)
make_picture "$pictures/plum.jpg" '#dda0dd'

note "-e loads neither the gui module nor GTK nor the tray's D-Bus menu library"
LD_DEBUG=files run_zelk -e -l -f "$pictures" 2>"$TEST_ROOT/loaded.txt"
expect_exit_code 0 "zelk -e -l"
grep -q 'file=.*libwx_baseu' "$TEST_ROOT/loaded.txt" || fail "LD_DEBUG listed no libraries"
toolkit=$(grep -oE 'file=[^ ]*(zelk-gui\.so|libgtk-3|libgdk-3|libdbusmenu-glib)[^ ]*' \
    "$TEST_ROOT/loaded.txt" | sort -u || true)
[ -z "$toolkit" ] || fail "-e loaded toolkit libraries: $toolkit"

# GDK notes its OpenGL probe on the root window; without it, GDK would probe at this start.
if xprop -root GDK_VISUALS 2>/dev/null | grep -q =; then
    skip "a GTK program has already probed this display's OpenGL visuals"
fi

opengl_libraries() # PID
{
    { grep -E 'libLLVM|_dri\.so|libGLX_mesa' "/proc/$1/maps" || true; } | awk '{print $6}' | sort -u
}

note "first GTK program on the display: no OpenGL driver"
start_zelk -f "$pictures"
wait_window Zelk >/dev/null
loaded=$(opengl_libraries "$ZELK_PID")
[ -z "$loaded" ] || fail "the window loaded an OpenGL driver: $loaded"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM to the window"

note "a GDK_GL setting of the user's own is followed: GDK_GL=always draws with OpenGL"
GDK_GL=always start_zelk -f "$pictures"
wait_window Zelk >/dev/null
[ -n "$(opengl_libraries "$ZELK_PID")" ] || fail "GDK_GL=always loaded no OpenGL driver"
kill -TERM "$ZELK_PID"
wait_zelk_exit
expect_exit_code 0 "SIGTERM to the window"
note "passed"
