#!/usr/bin/env bash
# Runs one test program on its own virtual X server and stops the server afterwards.
# Usage: tests/with-xvfb.sh [--dbus] [--screen WxHxD] COMMAND [ARGS...]
#   --dbus    also a private D-Bus session bus, with HOME and the XDG folders in a fresh
#             folder (so no test touches the user's settings); the services the bus starts
#             (dconf-service, xfconfd...) are stopped with it.
#   --screen  the screen's geometry (default: ZELK_XVFB_SCREEN, else 1280x1024x24).
# Whatever else the program starts, it must stop itself: the test run's last check fails on
# anything left behind.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xvfb.sh
source "$here/../scripts/xvfb.sh"
# shellcheck source=tests/steps.sh
source "$here/steps.sh"
fail()
{
    echo "with-xvfb: $*" >&2
    exit 1
}

with_bus=false
screen=${ZELK_XVFB_SCREEN:-1280x1024x24}
while [ $# -gt 0 ]; do
    case $1 in
    --dbus) with_bus=true ;;
    --screen)
        screen=$2
        shift
        ;;
    *) break ;;
    esac
    shift
done

session_home=
bus_address=
child=

cleanup()
{
    [ -z "$child" ] || stop_tree "$child"
    if [ -n "$bus_address" ]; then
        # The bus gives the services it starts its address in DBUS_STARTER_ADDRESS, also to
        # those that left it behind as their parent.
        # shellcheck disable=SC2046 # one pid per word
        stop_tree --any $(processes_with "DBUS_STARTER_ADDRESS=$bus_address")
    fi
    stop_session
    [ -z "${XVFB_PID:-}" ] || stop_tree "$XVFB_PID"
    [ -z "$session_home" ] || rm -rf "$session_home"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

start_xvfb "$screen" || exit 1
export DISPLAY=$XVFB_DISPLAY
unset WAYLAND_DISPLAY
# GTK would otherwise start the accessibility bus (at-spi-bus-launcher and a dbus-daemon),
# which outlives the program.
export NO_AT_BRIDGE=1

if $with_bus; then
    session_home=$(mktemp -d /tmp/zelk-session.XXXXXX)
    mkdir -m 700 "$session_home/config" "$session_home/runtime" "$session_home/cache"
    export HOME=$session_home
    export XDG_CONFIG_HOME=$session_home/config
    export XDG_RUNTIME_DIR=$session_home/runtime
    export XDG_CACHE_HOME=$session_home/cache
    # Tells the tests that HOME and the bus are their own to change.
    export ZELK_PRIVATE_SESSION=$session_home
    unset GSETTINGS_BACKEND
    # The services the bus starts (xfconfd...) read no system-wide desktop defaults: the
    # machine's own (Debian's desktop-base adds XFCE monitor keys) would change what a fresh
    # profile holds.
    mkdir "$session_home/config-dirs"
    start_session_bus --at "$XDG_RUNTIME_DIR/bus" env XDG_CONFIG_DIRS="$session_home/config-dirs"
    bus_address=$DBUS_SESSION_BUS_ADDRESS
fi

# In the background, so that a signal to this script reaches its trap at once.
"$@" &
child=$!
wait "$child"
status=$?
child=
exit $status
