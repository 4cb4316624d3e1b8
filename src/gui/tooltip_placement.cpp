#include "gui/tooltip_placement.h"

#include <algorithm>

namespace
{
constexpr int kGap = 4; // GTK's room between a widget and its tooltip

// The start of a span of `length` near `wanted`, inside [areaStart, areaStart + areaLength);
// a span longer than the area starts at its start.
int SlideInto(int wanted, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(wanted, areaStart + areaLength - length));
}
} // namespace

ScreenRect PlaceTooltip(const ScreenRect& icon, int width, int height, const ScreenRect& area)
{
    ScreenRect tip{0, 0, width, height};
    tip.x = SlideInto(icon.x + icon.width / 2 - width / 2, width, area.x, area.width);
    const int below = icon.y + icon.height + kGap;
    const int above = icon.y - kGap - height;
    if (below + height <= area.y + area.height)
        tip.y = below;
    else if (above >= area.y)
        tip.y = above;
    else
        tip.y = SlideInto(below, height, area.y, area.height);
    return tip;
}
