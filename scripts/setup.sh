#!/usr/bin/env bash
# Installs the Debian packages Zelk needs, only those that are missing, in layers:
#   scripts/setup.sh run    to build and run the program (./run.sh); the default
#   scripts/setup.sh demo   that, and the virtual screen and tools of the demo
#   scripts/setup.sh test   all of the above, and what the tests, the packaging and the
#                           fuzzing need (./test.sh, .ci/run)
# Works as root or through sudo.
set -euo pipefail
layer=${1:-run}

# To build and run the program (the font is the one the window's layout is measured with;
# wx3.2-i18n gives the toolkit's own texts in German).
run_packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev libgtk-3-dev libglib2.0-dev libx11-dev libxrandr-dev libjpeg62-turbo-dev
    libwayland-dev libdbusmenu-glib-dev fonts-dejavu-core wx3.2-i18n
)
# The demo: a virtual X server, pictures made and the screen read back, the window found.
demo_packages=(
    xvfb x11-apps xdotool imagemagick
)
# The tests: GoogleTest, X tools to drive and read the screen, a window manager and a tray.
test_packages=(
    googletest libgtest-dev
    xauth x11-utils x11-xserver-utils libxres-dev
    trayer wmsystemtray openbox python3 procps util-linux # wmsystemtray: a tray window of its own
    dbus dbus-x11
    xclip # a field's text read back through the X selection
    at-spi2-core python3-pyatspi # the windows read as a screen reader reads them
    fonts-cantarell fonts-noto-core # GNOME's and KDE's default fonts
    xfce4-panel sway waybar grim plasma-workspace plasma-desktop lxqt-panel mate-panel # hosts of the tray icon
    gnome-shell gnome-shell-extension-appindicator # GNOME's top bar hosts items with it
)
# Desktop services the wallpaper backends talk to in the tests.
desktop_packages=(
    dbus-daemon libglib2.0-bin
    gsettings-desktop-schemas dconf-gsettings-backend dconf-service
    cinnamon-desktop-data mate-desktop-common xfconf pcmanfm
    weston
    pcmanfm-qt caja sway swaybg grim
    gnome-shell kwin-wayland kactivitymanagerd qtwayland5 # GNOME and Plasma on Wayland, headless
    budgie-core # budgie-wm, which draws Budgie's background
)
# Packaging, fuzzing, the format check and CI's Debian 13 system tree.
check_packages=(
    dpkg-dev desktop-file-utils man-db groff-base debootstrap
    # The unversioned names follow the release's default clang (14 on Debian 12, 19 on 13).
    clang libclang-rt-dev clang-format
)

case $layer in
run) wanted=("${run_packages[@]}") ;;
demo) wanted=("${run_packages[@]}" "${demo_packages[@]}") ;;
test)
    wanted=("${run_packages[@]}" "${demo_packages[@]}" "${test_packages[@]}"
        "${desktop_packages[@]}" "${check_packages[@]}")
    ;;
*)
    echo "usage: $0 [run|demo|test]" >&2
    exit 2
    ;;
esac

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
# Another installation may hold the package database: wait for it rather than fail.
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900)
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
