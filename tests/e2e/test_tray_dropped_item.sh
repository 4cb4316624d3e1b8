#!/usr/bin/env bash
# A tray host that drops the program's item although the program still runs (GNOME's
# AppIndicator extension does that when an item registers while it is still starting): the item
# registers again and the window stays hidden in the tray after -m. A host that drops it every
# time gets a few registrations only, and then -m minimises the window as without a tray. The
# watcher here is a stand-in (dropping_watcher); e2e.test_desktop_tray_gnome is the real host.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

readonly REGISTER_AGAIN_TIMES=3
readonly SETTLE_SECONDS=2 # past the second the program waits for a watcher's answer

pictures=$(make_folder pictures)
make_picture "$pictures/teal.jpg" '#008080'
start_session_bus
start_window_manager

# registrations: how often the watcher has taken an item so far.
registrations() { grep -c '^registered ' "$TEST_ROOT/panel.log" || true; }
registered_times() { [ "$(registrations)" -ge "$1" ]; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
iconic_frame() { windows_titled --all Zelk | while read -r w; do iconic "$w" && echo "$w"; done | grep .; }

# start_case DROPS: the program with -m beside a watcher that drops its first DROPS
# registrations ("always": every one).
start_case()
{
    start_panel "$ZELK_DROPPING_WATCHER" "$1"
    wait_for "$WAIT_LIMIT" "the stand-in watcher did not start" watcher_up
    start_zelk -m -t 3600 -f "$pictures"
}

end_case()
{
    kill -TERM "$ZELK_PID"
    wait_zelk_exit
    expect_exit_code 0 "SIGTERM"
    stop_panel
}

note "dropped once: the item registers again and the window stays in the tray"
start_case 1
wait_for "$WAIT_LIMIT" "the item did not register again after it was dropped" \
    registered_times 2
sleep "$SETTLE_SECONDS"
[ "$(registrations)" -eq 2 ] || fail "registered $(registrations) times, wanted 2"
[ -z "$(iconic_frame)" ] || fail "the window was minimised although the tray shows the item"
[ -z "$(windows_titled Zelk)" ] || fail "the window is shown despite -m"
end_case

note "dropped every time: $((1 + REGISTER_AGAIN_TIMES)) registrations, then -m minimises"
start_case always
wait_for "$WAIT_LIMIT" "the item stopped registering before $((1 + REGISTER_AGAIN_TIMES)) times" \
    registered_times $((1 + REGISTER_AGAIN_TIMES))
wait_for "$WAIT_LIMIT" "the window was not minimised without a tray to show the item" \
    iconic_frame >/dev/null
sleep "$SETTLE_SECONDS"
[ "$(registrations)" -eq $((1 + REGISTER_AGAIN_TIMES)) ] ||
    fail "registered $(registrations) times, wanted $((1 + REGISTER_AGAIN_TIMES))"
end_case
note "passed"
