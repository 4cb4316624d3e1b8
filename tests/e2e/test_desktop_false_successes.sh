#!/usr/bin/env bash
# A desktop that takes the call but keeps or reports something else is a failure, never a
# success: dconf storing the value where no desktop reads it, a sway that refuses one of the
# outputs, a pcmanfm that exits with an error. Each ends with the failure box and status 1.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"

dconf_service=/usr/libexec/dconf-service
for program in gsettings pcmanfm python3 "$dconf_service"; do
    command -v "$program" >/dev/null || fail "$program is not installed (scripts/setup.sh test)"
done

export XDG_RUNTIME_DIR=$TEST_ROOT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus
unset GSETTINGS_BACKEND

pictures=$(make_folder pictures)
make_picture "$pictures/picture.bmp" '#336699'

# The real dconf service, but keeping its database where this user's programs do not read it:
# it answers every write, and the store the desktop reads keeps the old value.
XDG_CONFIG_HOME=$TEST_ROOT/elsewhere "$dconf_service" >/dev/null 2>&1 &
SESSION_PIDS+=("$!")
dconf_owned() { [ -n "$(bus_name_owner ca.desrt.dconf)" ]; }
wait_for "$WAIT_LIMIT" "dconf-service did not take its bus name" dconf_owned
expect_change_failure "dconf keeping another value" "did not keep" "$pictures" XDG_CURRENT_DESKTOP=GNOME
[ "$(gsettings get org.gnome.desktop.background picture-uri)" != "'file://$pictures/picture.bmp'" ] ||
    fail "the stand-in's database was read after all"

# A sway socket that answers a command with one result per output, one of them refused.
sway_socket=$TEST_ROOT/sway-ipc.sock
python3 -I - "$sway_socket" <<'EOF' &
import json, socket, struct, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(4)
while True:
    client, _ = server.accept()
    with client:
        header = b""
        while len(header) < 14:
            part = client.recv(14 - len(header))
            if not part:
                break
            header += part
        if len(header) < 14:
            continue
        length, kind = struct.unpack("=II", header[6:])
        while length > 0:
            length -= len(client.recv(length))
        reply = json.dumps([{"success": True},
                            {"success": False, "error": "output HEADLESS-2 refused"}]).encode()
        client.sendall(b"i3-ipc" + struct.pack("=II", len(reply), kind) + reply)
EOF
SESSION_PIDS+=("$!")
wait_for "$WAIT_LIMIT" "the sway stand-in did not open its socket" test -S "$sway_socket"
expect_change_failure "sway refusing one output" "HEADLESS-2 refused" "$pictures" \
    XDG_CURRENT_DESKTOP=sway "SWAYSOCK=$sway_socket"

# The real desktop pcmanfm runs; the pcmanfm first on PATH takes --set-wallpaper and fails.
pcmanfm --desktop --profile LXDE >/dev/null 2>&1 &
SESSION_PIDS+=("$!")
read -r width height < <(screen_size)
deadline=$((SECONDS + 30))
until xwininfo -root -children | grep -q "(\"pcmanfm\" \"Pcmanfm\")  ${width}x$height"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "pcmanfm did not draw its desktop"
    sleep 0.2
done
mkdir "$TEST_ROOT/bin"
printf '#!/bin/sh\nexit 1\n' >"$TEST_ROOT/bin/pcmanfm"
chmod +x "$TEST_ROOT/bin/pcmanfm"
expect_change_failure "pcmanfm --set-wallpaper exiting 1" "set-wallpaper" "$pictures" \
    XDG_CURRENT_DESKTOP=LXDE "PATH=$TEST_ROOT/bin:$PATH"
note "passed"
