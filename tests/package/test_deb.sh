#!/usr/bin/env bash
# Builds the Debian package, installs it, checks the installed files, runs the installed
# program with -e, and removes the package again without leftovers.
set -euo pipefail
build=$1

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
else
    echo "skipped: installing a package needs root or passwordless sudo"
    exit 77
fi
if dpkg-query -W -f='${Status}' zelk 2>/dev/null | grep -q "install ok installed"; then
    echo "skipped: a zelk package is already installed on this machine; not touching it"
    exit 77
fi

# Through apt-get, which waits while another installation holds the package database (dpkg
# alone fails at once, and would leave the package installed).
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -qq)

work=$(mktemp -d /tmp/zelk-deb.XXXXXX)
cleanup() {
    "${apt_get[@]}" purge zelk >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/zelk_*.deb)
echo "built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libwx libjpeg libx11 libxrandr libglib; do
    echo "$depends" | grep -q "$lib" || { echo "FAIL: Depends lacks $lib"; exit 1; }
done

"${apt_get[@]}" install --no-install-recommends "$deb" >/dev/null
expected=(
    /usr/bin/zelk
    /usr/lib/zelk/zelk-gui.so
    /usr/lib/zelk/libzelk_core.so
    /usr/share/applications/zelk.desktop
    /usr/share/icons/hicolor/16x16/apps/zelk.png
    /usr/share/icons/hicolor/32x32/apps/zelk.png
    /usr/share/icons/hicolor/64x64/apps/zelk.png
    /usr/share/icons/hicolor/128x128/apps/zelk.png
    /usr/share/icons/hicolor/256x256/apps/zelk.png
    /usr/share/icons/hicolor/scalable/apps/zelk.svg
    /usr/share/doc/zelk/readme.txt
    /usr/share/doc/zelk/changelog.txt
    /usr/share/doc/zelk/examples/zelk-autostart.desktop
    /usr/share/man/man1/zelk.1
)
for file in "${expected[@]}"; do
    [ -e "$file" ] || { echo "FAIL: $file is not installed"; exit 1; }
done
grep -q '^Path=/usr/share/doc/zelk$' /usr/share/applications/zelk.desktop ||
    { echo "FAIL: the menu entry does not start in /usr/share/doc/zelk"; exit 1; }
echo "ok: ${#expected[@]} files installed"

home="$work/home"
mkdir -p "$home"
HOME="$home" timeout 30 /usr/bin/zelk -e
echo "ok: installed zelk -e exited with 0"
[ ! -e "$home/Zelk_Settings.ini" ] || { echo "FAIL: zelk -e stored settings"; exit 1; }

# The window comes from the gui module, loaded from the installed library folder with the core library.
HOME="$home" /usr/bin/zelk &
pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Zelk$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
[ -n "$window" ] || { echo "FAIL: the installed zelk showed no window (exit $status)"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: the installed zelk ended with $status on SIGTERM"; exit 1; }
echo "ok: installed zelk showed its window and ended with 0"

files=$(dpkg -L zelk | grep -v '^/\.$')
"${apt_get[@]}" purge zelk >/dev/null
leftovers=0
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        echo "FAIL: $path left behind"
        leftovers=1
    fi
done <<<"$files"
[ $leftovers -eq 0 ] || exit 1
echo "ok: removed without leftovers"
