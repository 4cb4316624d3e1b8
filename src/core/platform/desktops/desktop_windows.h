#pragma once

#include <sys/types.h>
#include <vector>

/// The owners (_NET_WM_PID) of the mapped windows of type _NET_WM_WINDOW_TYPE_DESKTOP on the X
/// display DISPLAY names, one entry per window: the windows that cover the root window with a
/// desktop (usually one per monitor). Empty without an X display.
std::vector<pid_t> QueryDesktopWindowOwners();
