#!/usr/bin/env bash
# The main window and the About dialog with the default fonts of GNOME, KDE and XFCE, at 14
# points, at GDK_SCALE=2 and with a dark theme: every text shows in full (read through the
# accessibility bus: each character lies inside its control and its window), the status bar
# stays inside the window, and on the dark theme the texts stand out from their background
# (the screen read back).
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"
# shellcheck source=tests/e2e/atspi.sh
source "$E2E_DIR/atspi.sh"

for font in Cantarell 'Noto Sans' 'DejaVu Sans'; do
    [[ $(fc-match -f '%{family}' "$font") == *"$font"* ]] ||
        fail "the font $font is not installed (scripts/setup.sh test)"
done

start_session_bus
start_window_manager
pictures=$(make_folder pictures)
make_picture "$pictures/grau.jpg" '#808080'
# The About dialog reads its text pages from the working folder.
cp "$E2E_DIR/../../readme.txt" "$E2E_DIR/../../changelog.txt" "$TEST_ROOT/"
cd "$TEST_ROOT"
export XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"

# expect_all_text_shown WHAT: no text of the program's windows is cut.
expect_all_text_shown()
{
    local cuts
    cuts=$(atspi cut zelk) || fail "$1: cannot read the program's windows"
    [ -z "$cuts" ] || fail "$1: text cut off:
$cuts"
}

# box_of ROLE NAME_PATTERN: "X Y W H" of the first showing object of that role and name.
box_of()
{
    atspi tree zelk | awk -F'|' -v role="$1" -v name="$2" \
        '$2 == role && $3 ~ name && $5 ~ /showing/ {split($6, b, ","); print b[1], b[2], b[3], b[4]; exit}'
}

# expect_inside WHAT "X Y W H" "X Y W H"
expect_inside()
{
    local x y w h ox oy ow oh
    read -r x y w h <<<"$2"
    read -r ox oy ow oh <<<"$3"
    [ -n "$x" ] && [ -n "$ox" ] || fail "$1: not on the accessibility bus"
    [ "$x" -ge "$ox" ] && [ "$y" -ge "$oy" ] && [ $((x + w)) -le $((ox + ow)) ] &&
        [ $((y + h)) -le $((oy + oh)) ] || fail "$1 at $2 lies outside the window at $3"
}

# contrast X Y W H: the range of grey values (0 to 1) in that part of the screen.
contrast()
{
    import -window root -crop "${3}x${4}+${1}+${2}" -colorspace gray \
        -format '%[fx:maxima-minima]' info:
}

# case|gtk-font-name|environment
cases=(
    "GNOME's default font|Cantarell 11|"
    "KDE's default font|Noto Sans 10|"
    "XFCE's default font|Sans 10|"
    "14 points|DejaVu Sans 14|"
    "GDK_SCALE=2|DejaVu Sans 10|GDK_SCALE=2"
    "a dark theme|DejaVu Sans 10|GTK_THEME=Adwaita:dark"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r what font environment <<<"$entry"
    note "$what"
    printf '[Settings]\ngtk-font-name=%s\n' "$font" >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    unset GDK_SCALE GTK_THEME
    [ -z "$environment" ] || export "${environment?}"
    start_accessible_zelk -f "$pictures" -t 300
    frame=$(wait_window Zelk "$ACCESSIBLE_START_LIMIT")
    wait_accessible_tree
    wait_status_bar 'Wechsel in'
    expect_all_text_shown "$what, the main window"
    window=$(box_of frame '^Zelk$')
    expect_inside "$what: the status bar" "$(box_of "status bar" .)" "$window"
    if [[ $environment == GTK_THEME=* ]]; then
        read -r x y w h <<<"$window"
        # The window's own colour is dark, and its texts are light on it.
        shade=$(import -window root -crop "4x4+$((x + 3))+$((y + h - 40))" -colorspace gray \
            -format '%[fx:mean]' info:)
        awk -v s="$shade" 'BEGIN {exit !(s < 0.4)}' || fail "$what: the window is light ($shade)"
        read -r x y w h <<<"$(box_of label '^Dieses Programm')"
        range=$(contrast "$x" "$y" "$w" "$h")
        awk -v r="$range" 'BEGIN {exit !(r > 0.5)}' ||
            fail "$what: the intro text hardly stands out from its background ($range)"
    fi

    press_keys "$frame" a
    info=$(wait_window Info)
    wait_accessible_label 'Zelk © 2008–2009 von den Zelk-Entwicklern$' >/dev/null
    expect_all_text_shown "$what, the About dialog"
    press_keys "$info" Escape
    wait_gone "$info" || fail "$what: Escape did not close the About dialog"
    press_keys "$frame" alt+x
    wait_zelk_exit
    expect_exit_code 0 "$what: Alt+X"
done
note "passed"
