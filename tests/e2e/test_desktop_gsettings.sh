#!/usr/bin/env bash
# GNOME's background setting through GSettings: kept by the real dconf service it is a success;
# a setting that does not reach the desktop (GIO without its dconf module, settings kept in memory
# only, no dconf service to reach) is a failure with the usual box.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

command -v gsettings >/dev/null || fail "gsettings is not installed (scripts/setup.sh test)"

export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus
export NO_AT_BRIDGE=1 XDG_CURRENT_DESKTOP=GNOME
unset GSETTINGS_BACKEND

pictures=$(make_folder pictures)
make_picture "$pictures/picture.bmp" '#336699'
uri="'file://$pictures/picture.bmp'"

note "kept by dconf: success, and the setting is there for every program"
run_zelk -e -l -f "$pictures"
expect_exit_code 0 "zelk -e -l -f $pictures"
[ "$(gsettings get org.gnome.desktop.background picture-uri)" = "$uri" ] ||
    fail "picture-uri is $(gsettings get org.gnome.desktop.background picture-uri)"
gsettings reset org.gnome.desktop.background picture-uri

# expect_failure_box WHAT STDERR-PATTERN ENV...: the change fails with the box of error 0 and
# status 1 and says why on standard error; the setting stays as it was.
expect_failure_box()
{
    local what=$1
    expect_change_failure "$1" "$2" "$pictures" "${@:3}"
    [ "$(gsettings get org.gnome.desktop.background picture-uri)" != "$uri" ] ||
        fail "$what: picture-uri was stored after all"
}

# GIO looks for its modules (dconf's among them) only here; without it, GLib falls back to a
# key file of its own.
mkdir "$TEST_ROOT/no-gio-modules"
expect_failure_box "GIO without its dconf module" "not in dconf" \
    "GIO_MODULE_DIR=$TEST_ROOT/no-gio-modules"
expect_failure_box "settings kept in memory only" "memory only" GSETTINGS_BACKEND=memory
expect_failure_box "no session bus to reach dconf through" "no session bus to reach dconf" \
    "DBUS_SESSION_BUS_ADDRESS=unix:path=$TEST_ROOT/no-bus"

# A stopped dconf-service answers nothing: the change ends as soon as any other desktop's
# does, however many keys it writes (Budgie writes both picture keys and the options).
gsettings set org.gnome.desktop.background picture-options none # starts dconf-service
dconf_pid=
for pid in $(pgrep -x dconf-service || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" && dconf_pid=$pid
done
[ -n "$dconf_pid" ] || fail "dconf-service did not start"
kill -STOP "$dconf_pid"
started=$(date +%s%N)
expect_failure_box "dconf-service stopped" "dconf-service does not answer" \
    XDG_CURRENT_DESKTOP=Budgie:GNOME
note "the box came after $((($(date +%s%N) - started) / 1000000)) ms"
kill -CONT "$dconf_pid"
note "passed"
