#pragma once

#include <vector>

/// A monitor's area on the screen, in pixels.
struct MonitorRect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const MonitorRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

/// A monitor to paint, and the monitors inside it that paint their own part of it.
struct MonitorToPaint
{
    MonitorRect rect;
    std::vector<MonitorRect> cutOut;
};

/// What a user sees as monitors, from what RandR lists: an output's own monitor beside
/// `xrandr --setmonitor` parts of it, or mirrored outputs, would otherwise be painted over each
/// other. A monitor listed twice is painted once; a monitor wholly made up of monitors inside
/// it is left to them; one they cover only in part is painted around them (its cutOut).
std::vector<MonitorToPaint> MonitorsToPaint(const std::vector<MonitorRect>& listed);
