#!/usr/bin/env bash
# The desktop entries pass desktop-file-validate and the manual page renders without warnings.
set -euo pipefail
build=$1
source=$2
status=0
for entry in "$build/zelk.desktop" "$build/zelk-autostart.desktop"; do
    # Hints are advice (the entry names both the settings and the utilities menu on purpose);
    # errors and warnings fail.
    if out=$(desktop-file-validate "$entry" 2>&1) && ! grep -qE "error|warning" <<<"$out"; then
        echo "ok: $(basename "$entry") is valid"
    else
        echo "FAIL: $(basename "$entry"): $out"
        status=1
    fi
done
grep -q '^Path=/' "$build/zelk.desktop" || { echo "FAIL: zelk.desktop has no absolute Path="; status=1; }
grep -q '^Exec=zelk -m -l$' "$build/zelk-autostart.desktop" || { echo "FAIL: autostart Exec"; status=1; }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$source/doc/zelk.1" 2>&1 >/dev/null || true)
if [ -n "$warnings" ]; then
    echo "FAIL: man page warnings:"
    echo "$warnings"
    status=1
else
    echo "ok: zelk.1 renders without warnings"
fi
for option in -f -l -t -s -m -e Zelk_Settings.ini; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$source/doc/zelk.1" 2>/dev/null | grep -q -- "$option" ||
        { echo "FAIL: man page does not mention $option"; status=1; }
done
exit $status
