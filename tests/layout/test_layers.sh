#!/usr/bin/env bash
# The source folders are the architecture: the core (src/core) includes nothing of the toolkit
# part (src/gui) nor a GUI toolkit header, and the toolkit part reaches the core only through
# its seam header. Usage: test_layers.sh SOURCE_DIR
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
[ ${#hits[@]} -eq 0 ] || report "the core includes the toolkit part or a GUI header" "${hits[@]}"

# Besides the seam, the toolkit part may share the core's header-only owners of library values:
# nothing behind them needs a symbol of the program.
shared_headers='"core/(toolkit_seam|platform/system/glib_ptr)\.h"'
mapfile -t hits < <(grep -rn '#include "core/' "$src/gui" | grep -v -E "$shared_headers")
[ ${#hits[@]} -eq 0 ] || report "the toolkit part includes core headers other than the seam" "${hits[@]}"

[ $status -eq 0 ] && echo "layers: the core is toolkit-free, the toolkit part uses only the seam and the shared owners"
exit $status
