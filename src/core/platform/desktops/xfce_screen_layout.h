#pragma once

#include <string>
#include <vector>

/// Monitors and workspaces xfdesktop will use, for a profile it has not written yet.
struct XfceScreenLayout
{
    std::vector<std::string> monitorNames; // output (connector) names, e.g. "HDMI-1"
    int workspaces = 1;
};

/// Asks the X server (DISPLAY) for its connected outputs, named as xfdesktop names monitors
/// (white space removed), and the number of workspaces (_NET_NUMBER_OF_DESKTOPS, else 1).
/// Returns no monitors when there is no X display.
XfceScreenLayout QueryXfceScreenLayout();
