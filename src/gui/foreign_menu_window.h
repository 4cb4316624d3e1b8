#pragma once

#include "gui/host_menu_hold.h"

/// Whether a popup menu of another program is on the screen: on X11 a mapped override-redirect
/// window of the popup-menu type that this program did not make. Unknown on a display that
/// shows no other program's windows.
MenuOnScreen ForeignMenuWindowOnScreen();
