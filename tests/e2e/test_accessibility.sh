#!/usr/bin/env bash
# The main window as a screen reader and the keyboard meet it, read through the accessibility
# bus (AT-SPI) as a screen reader reads it, and typed into through XTest: every control says
# in German what it is for, the status bar's fields are read, Tab follows the reading order,
# and the buttons, the menus, the usage box and the About dialog are reached without a pointer.
# shellcheck source=tests/e2e/lib.sh
source "$ZELK_TEST_LIB"
# shellcheck source=tests/e2e/desktop_session.sh
source "$E2E_DIR/desktop_session.sh"
# shellcheck source=tests/e2e/atspi.sh
source "$E2E_DIR/atspi.sh"

start_session_bus
start_window_manager
pictures=$(make_folder pictures)
for colour in red green blue; do
    make_picture "$pictures/$colour.jpg" "$colour"
done

start_accessible_zelk -f "$pictures"
frame=$(wait_window Zelk "$ACCESSIBLE_START_LIMIT")
wait_accessible_tree
tree=$(atspi tree zelk)

note "the window manager offers neither maximise nor resize for the fixed-size window"
actions=$(xprop -id "$frame" _NET_WM_ALLOWED_ACTIONS)
[[ $actions == *_NET_WM_ACTION_MINIMIZE* ]] || fail "openbox has not set the allowed actions: $actions"
[[ $actions != *MAXIMIZE* && $actions != *RESIZE* ]] || fail "the window may grow: $actions"

note "every control has a German name that says what it is for, and its tooltip as description"
# role|name|description, in the window's reading order.
expected_controls=(
    "spin button|Stunden für den Timer|Setzt die Stunden für den Timer"
    "spin button|Minuten für den Timer|Setzt die Minuten für den Timer"
    "push button|Timer starten|Startet bzw. Stoppt den Timer,\\nder nach einer bestimmten Zeit das Bild wechselt"
    "progress bar|Zeit bis zum nächsten Bildwechsel|Zeigt an wann das nächste mal das Bild gewechselt wird"
    "push button|Aktualisieren|Wechselt das Bild direkt"
    "label|$pictures|Der aktuelle Ordner"
    "push button|In den Tray minimieren|Minimiert das Programm in den Tray"
    "push button|Verzeichnis wählen|Das Verzeichnis wechseln..."
    "push button|Datei wählen|Eine Datei wählen\\n(Das Verzeichnis wird automatisch bestimmt)"
    "push button|Ein Bild zurück|Geht ein Bild zurück"
    "push button|Ein Bild vor|Geht ein Bild vor"
)
controls=$(cut -d'|' -f2-4 <<<"$tree" | grep -E '^(spin button|push button|progress bar|label\|/)' || true)
[ "$controls" = "$(printf '%s\n' "${expected_controls[@]}")" ] ||
    fail "the controls read as:
$controls
expected:
$(printf '%s\n' "${expected_controls[@]}")"
# Nothing a person can reach is read as a bare symbol or not at all.
while IFS='|' read -r _ role name _ states _; do
    [[ $states != *focusable* ]] || [[ $name =~ [[:alpha:]] ]] ||
        fail "the $role \"$name\" has no name that says what it is for"
done <<<"$tree"

note "the status bar is read as one, with what its fields show"
status_bar=$(grep '^[0-9]*|status bar|' <<<"$tree") || fail "no status bar in the tree:
$tree"
[[ $status_bar == *"|showing,"* ]] || fail "the status bar is not showing: $status_bar"

note "Tab goes through the controls in reading order, around to the start"
expected_focus=("spin button|Stunden für den Timer")
for control in "${expected_controls[@]:1}" "${expected_controls[0]}"; do
    IFS='|' read -r role name _ <<<"$control"
    [ "$role" != "progress bar" ] && [ "$role" != label ] || continue
    expected_focus+=("$role|$name")
done
focus=$(atspi focused zelk)
[ "$focus" = "${expected_focus[0]}" ] || fail "at the start the focus is on \"$focus\""
activate_window "$frame"
steps=$(atspi tabs zelk $((${#expected_focus[@]} - 1)))
[ "$steps" = "$(printf '%s\n' "${expected_focus[@]:1}")" ] ||
    fail "Tab went through:
$steps
expected:
$(printf '%s\n' "${expected_focus[@]:1}")"

press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X"

# Again, for the keyboard alone: each start may run for a limited time only. Its working folder
# holds neither readme.txt nor changelog.txt for the About dialog.
cd "$TEST_ROOT"
start_accessible_zelk -f "$pictures"
frame=$(wait_window Zelk "$ACCESSIBLE_START_LIMIT")
wait_accessible_tree

note "keyboard only: a minute in the minutes field, the timer started with the space bar"
press_keys "$frame" Tab Up
press_keys "$frame" Tab
[ "$(wait_focus 'push button|Timer starten')" = 'push button|Timer starten' ] ||
    fail "Tab did not reach the timer button"
press_keys "$frame" space
wait_focus 'push button|Timer stoppen' >/dev/null
wait_status_bar '^Nächster Wechsel in (1:00|0:[0-5][0-9])$'

note "keyboard only: Tab to \"Ein Bild vor\" and the space bar change the picture"
activate_window "$frame"
xdotool key Tab Tab Tab Tab Tab Tab
[ "$(wait_focus 'push button|Ein Bild vor')" = 'push button|Ein Bild vor' ] ||
    fail "six Tabs from the timer button did not reach \"Ein Bild vor\""
press_keys "$frame" space
title=$(wait_title "$frame" '^Zelk << .* >>$')
note "changed to $title"
wait_status_bar '^Bild [1-3]/3, nächster Wechsel in [0-9]+:[0-5][0-9]$'

press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X"

start_accessible_zelk -f "$pictures"
frame=$(wait_window Zelk "$ACCESSIBLE_START_LIMIT")
wait_accessible_tree

note "keyboard only: Alt+H, H opens the usage box, in German, its descriptions lined up"
before=$(program_windows)
press_keys "$frame" alt+h
wait_new_program_window "$before" >/dev/null # the open menu, which has the keyboard now
xdotool key h
box=$(wait_other_window Zelk "$frame")
usage=$(wait_accessible_label '^Verwendung: zelk ')
note "the box reads: ${usage:0:60}..."
[[ $usage != *Usage* ]] || fail "the usage box is in English: $usage"
[[ $usage == *'\n  -f, --folder=<str>\n        Startet im angegebenen Ordner\n'* ]] ||
    fail "the usage box does not put each description on its own indented line: $usage"
press_keys "$box" Return
wait_gone "$box" || fail "Return did not close the usage box"

note "keyboard only: A opens the About dialog; the toolkit's message on the missing files, in German"
press_keys "$frame" a
info=$(wait_window Info)
complaint=$(wait_window "Zelk Fehler")
message=$(wait_accessible_label 'txt“ nicht öffnen')
[[ $message =~ ^Kann\ Datei\ „$TEST_ROOT/(readme|changelog)\.txt“\ nicht\ öffnen\ \(Fehler\ 2: ]] ||
    fail "the toolkit's message about the missing file reads \"$message\""
press_keys "$complaint" Return
wait_gone "$complaint" || fail "Return did not close the toolkit's message"
note "keyboard only: Escape closes the About dialog"
press_keys "$info" Escape
wait_gone "$info" || fail "Escape did not close the About dialog"

press_keys "$frame" alt+x
wait_zelk_exit
expect_exit_code 0 "Alt+X"
note "passed"
