#!/usr/bin/env bash
# KDE Plasma on Wayland, started as a login starts it: KWin headless on a virtual output, the
# activity manager and kded on the session bus, then plasmashell. -e sets the picture as the
# wallpaper of the desktop, and Plasma's own store of its wallpaper settings, read back through
# plasmashell, holds the picture's file URI.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v kwin_wayland >/dev/null || fail "kwin_wayland is not installed (scripts/setup.sh test)"
command -v plasmashell >/dev/null || fail "plasmashell is not installed (scripts/setup.sh test)"
kded=$(command -v kded6 || command -v kded5) || fail "kded is not installed (scripts/setup.sh test)"
activities=$(find /usr/lib /usr/libexec -name kactivitymanagerd -type f 2>/dev/null | head -n 1)
[ -n "$activities" ] || fail "kactivitymanagerd is not installed (scripts/setup.sh test)"
readonly PLASMA_LIMIT=90 # plasmashell's first start builds its caches

pictures=$(make_folder pictures)
make_picture "$pictures/navy.jpg" '#000080'

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No GPU here: KWin and Qt Quick draw in software.
export QT_QUICK_BACKEND=software KWIN_COMPOSE=Q LIBGL_ALWAYS_SOFTWARE=1
export KDE_FULL_SESSION=true KDE_SESSION_VERSION=${kded##*kded} XDG_CURRENT_DESKTOP=KDE
export XDG_SESSION_TYPE=wayland
start_session_bus

# kwin_wayland carries a file capability (CAP_SYS_RESOURCE); where a process may not gain it (a
# container), starting it fails with EPERM. A copy carries none and runs the same.
kwin=$TEST_ROOT/kwin_wayland
cp "$(command -v kwin_wayland)" "$kwin"
socket=zelk-kwin
note "KWin headless ($("$kwin" --version 2>/dev/null | awk '{print $2}')), the activity manager, kded, plasmashell"
env -u DISPLAY "$kwin" --virtual --width 1024 --height 768 --socket "$socket" \
    --no-lockscreen --no-global-shortcuts >"$TEST_ROOT/kwin.log" 2>&1 &
kwin_pid=$!
SESSION_PIDS+=("$kwin_pid")
deadline=$((SECONDS + PLASMA_LIMIT))
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    kill -0 "$kwin_pid" 2>/dev/null || fail "KWin ended: $(tail -n 5 "$TEST_ROOT/kwin.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "KWin opened no socket"
    sleep 0.2
done
unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland

"$activities" >"$TEST_ROOT/activities.log" 2>&1 &
SESSION_PIDS+=($!)
"$kded" >"$TEST_ROOT/kded.log" 2>&1 &
SESSION_PIDS+=($!)
plasmashell --no-respawn >"$TEST_ROOT/plasma.log" 2>&1 &
plasma_pid=$!
SESSION_PIDS+=("$plasma_pid")

# plasma_script SCRIPT: runs SCRIPT in plasmashell and prints what it printed.
plasma_script()
{
    gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
        --method org.kde.PlasmaShell.evaluateScript "$1"
}
# The desktops' wallpaper settings, one a line: "PLUGIN IMAGE".
read_back="var all = desktops(); for (var i = 0; i < all.length; i++) {
var d = all[i]; d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];
print(d.wallpaperPlugin + ' ' + d.readConfig('Image')); }"

# plasmashell answers scripts before its desktops exist; they come once the activity is known.
until plasma_script "$read_back" 2>/dev/null | grep -q 'org.kde.image'; do
    kill -0 "$plasma_pid" 2>/dev/null || fail "plasmashell ended: $(tail -n 5 "$TEST_ROOT/plasma.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "plasmashell made no desktop: $(plasma_script "$read_back" 2>&1)"
    sleep 0.5
done
note "Plasma $(plasmashell --version 2>/dev/null | awk '{print $2}') has its desktop"

run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l -f $pictures"
stored=$(plasma_script "$read_back")
grep -qF "org.kde.image file://$pictures/navy.jpg" <<<"$stored" ||
    fail "Plasma's wallpaper setting is not the picture: $stored"
note "passed"
