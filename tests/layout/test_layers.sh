#!/usr/bin/env bash
# The source folders are the architecture: the core (src/core) includes nothing of the gui
# (src/gui) nor a GUI toolkit header, and the gui reaches the platform layer only through the
# core's change operation. (That the gui uses only names the core offers, the build checks: the
# gui module is linked with every name resolved.) Usage: test_layers.sh SOURCE_DIR
set -uo pipefail
src=${1:?source folder}/src
status=0

report()
{
    echo "FAIL [layers]: $1" >&2
    printf '  %s\n' "${@:2}" >&2
    status=1
}

mapfile -t hits < <(grep -rn -E '#include [<"](gui/|gtk/|gdk/|wx/(frame|dialog|window|msgdlg|taskbar|menu|button|stattext|statusbr)\.h)' \
    "$src/core")
[ ${#hits[@]} -eq 0 ] || report "the core includes the gui or a GUI header" "${hits[@]}"

# Of the platform layer, the gui may share the header-only owners of GLib values.
mapfile -t hits < <(grep -rn '#include "core/platform/' "$src/gui" | grep -v -F '"core/platform/system/glib_ptr.h"')
[ ${#hits[@]} -eq 0 ] || report "the gui includes platform headers" "${hits[@]}"

[ $status -eq 0 ] && echo "layers: the core is free of the gui, the gui reaches the platform only through the core"
exit $status
