#pragma once

#include "core/platform/wallpaper_backend.h"

/// Asks the X server (DISPLAY) for its connected outputs, named as xfdesktop names monitors
/// (white space removed), and the number of workspaces (_NET_NUMBER_OF_DESKTOPS, else 1).
/// Returns no monitors when there is no X display.
XfceScreenLayout QueryXfceScreenLayout();
