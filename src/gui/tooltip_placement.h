#pragma once

/// A rectangle on the screen, in pixels.
struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Where a tooltip of `width` x `height` goes for the tray icon at `icon` on a monitor whose
/// usable area is `area`, the way GTK places the tooltip it opens: centred below the icon with
/// a small gap, above it where there is no room below (a tray at the bottom of the screen),
/// and slid sideways so that it stays inside the area. Pure: no window is touched.
ScreenRect PlaceTooltip(const ScreenRect& icon, int width, int height, const ScreenRect& area);
