#!/usr/bin/env bash
# "Datei wählen" with the real GTK file chooser under a window manager: the chosen file's own
# folder becomes the picture folder, is stored, and that very file is applied; for a path typed
# into the chooser (a folder other than the one shown) and for a file picked from the chooser's
# "Recent" place (a folder the chooser did not show). The folder is never left empty.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
export NO_AT_BRIDGE=1

chooser_title="Wähle eine Datei"

start=$(make_folder start) # the picture folder: the chooser opens here
make_picture "$start/rot.jpg" '#ff0000'
# The typed picture's name is also in the start folder, in another colour: a program that kept
# the old folder would name the right picture in its title and still show the wrong one.
make_picture "$start/gruen.jpg" '#800000'
typed=$(make_folder typed)
make_picture "$typed/blau.jpg" '#0000ff'
make_picture "$typed/gruen.jpg" '#00ff00'
recent=$(make_folder elsewhere/recent)
make_picture "$recent/gelb.jpg" '#ffff00'

# A picture the user opened lately in another program: GTK's list of recently used files, which
# the chooser shows as its "Recent" place. GTK drops entries older than a month.
now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
mkdir -p "$HOME/.local/share"
cat >"$HOME/.local/share/recently-used.xbel" <<XBEL
<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file://$recent/gelb.jpg" added="$now" modified="$now" visited="$now">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="image/jpeg"/>
        <bookmark:applications>
          <bookmark:application name="eog" exec="&apos;eog %u&apos;" modified="$now" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
XBEL

# open_file_chooser FRAME: presses "Datei wählen" in a main window that has just started (the
# focus is in the hours field; the keyboard order follows the controls: minutes, "Timer
# starten", "Aktualisieren", the tray button, "Verzeichnis wählen", "Datei wählen"); prints the
# chooser's window.
open_file_chooser()
{
    press_keys "$1" Tab Tab Tab Tab Tab Tab space
    wait_window "$chooser_title"
}

# expect_chosen FRAME NAME FOLDER COLOUR: the window names the picture, the screen shows it and
# its folder is the stored picture folder; no warning came up.
expect_chosen()
{
    local frame=$1 name=$2 folder=$3 colour=$4 title
    title=$(wait_title "$frame" "^Zelk << ${name//./\\.} >>\$")
    [ "$(title_picture "$title")" = "$name" ] || fail "the title names another picture: $title"
    expect_root_covered "$colour"
    expect_setting Last LastFolder "$folder"
    [ -z "$(windows_titled "Zelk Warnung")" ] || fail "a warning came up after the choice"
}

start_window_manager

note "a file picked from the chooser's Recent place, in a folder it did not show"
start_zelk -f "$start"
frame=$(wait_window Zelk)
chooser=$(open_file_chooser "$frame")
press_keys "$chooser" alt+r
# A double click on the first row of the list picks it; the list fills in a moment.
for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$chooser" 220 36 click --repeat 2 --delay 80 1
    ! wait_gone "$chooser" 2 || break
done
wait_gone "$chooser" 1 || fail "the chooser did not take the recent file"
expect_chosen "$frame" gelb.jpg "$recent" '#ffff00'
press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X after the recent file"
expect_setting Last LastFolder "$recent"

note "a path typed into the chooser, outside the folder it shows"
start_zelk -f "$start"
frame=$(wait_window Zelk)
chooser=$(open_file_chooser "$frame")
press_keys "$chooser" ctrl+l
xdotool type --delay 40 "$typed/gruen.jpg"
press_keys "$chooser" Return
wait_gone "$chooser" || fail "the chooser did not take the typed path"
expect_chosen "$frame" gruen.jpg "$typed" '#00ff00'
press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X after the typed path"
expect_setting Last LastFolder "$typed"
note "passed"
