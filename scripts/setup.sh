#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Zelk, only those that are missing.
# Works as root or through sudo. Usage: scripts/setup.sh
set -euo pipefail

# To build the program.
build_packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev libgtk-3-dev libglib2.0-dev libx11-dev libxrandr-dev libjpeg62-turbo-dev
    libwayland-dev libdbusmenu-glib-dev
)
# To run and test it: a virtual X server, X tools to read the screen back, picture tools.
test_packages=(
    googletest libgtest-dev
    xvfb xauth x11-apps x11-utils x11-xserver-utils xdotool imagemagick libxres-dev
    trayer openbox python3 procps util-linux fonts-dejavu-core
    dbus dbus-x11
    xclip # a field's text read back through the X selection
    xfce4-panel sway waybar grim plasma-workspace plasma-desktop # hosts of the tray icon
)
# Desktop services the wallpaper backends talk to in the tests.
desktop_packages=(
    dbus-daemon libglib2.0-bin
    gsettings-desktop-schemas dconf-gsettings-backend dconf-service
    cinnamon-desktop-data mate-desktop-common xfconf pcmanfm
    weston
    pcmanfm-qt caja sway swaybg grim
)
# Tools for the benchmarks, packaging and reliability checks.
extra_packages=(
    dpkg-dev desktop-file-utils man-db groff-base
    clang libclang-rt-14-dev
)

wanted=("${build_packages[@]}" "${test_packages[@]}" "${desktop_packages[@]}" "${extra_packages[@]}")
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
