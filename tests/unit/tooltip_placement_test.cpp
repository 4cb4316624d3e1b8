/*
 * Checks where a tooltip goes for a given icon, size and usable monitor area. The position is
 * centred below the icon with a gap of 4, moved above it when there is no room, and kept inside
 * the area. The size must come back unchanged.
 */
#include "gui/tooltip_placement.h"

#include <gtest/gtest.h>

namespace
{
// The usable area of a 1280 x 1024 monitor with a 32 pixel high tray at the top or the bottom.
const ScreenRect kBelowTopPanel{0, 32, 1280, 992};
const ScreenRect kAboveBottomPanel{0, 0, 1280, 992};
} // namespace

TEST(TooltipPlacement, CentresBelowTheIconAndStaysOnTheMonitor)
{
    struct Case
    {
        const char* what;
        ScreenRect icon;
        int width, height;
        ScreenRect area;
        int wantX, wantY;
    };
    // Under the icon: x = 600 + 16 - 30 = 586 and y = 1 + 30 + 4 = 35. At the right edge centring
    // would give 979, so x becomes 1280 - 568 = 712. With room on neither side, y = 1024 - 900 =
    // 124.
    const Case cases[] = {
        {"room everywhere: centred under the icon",
         {600, 1, 32, 30},
         60,
         40,
         kBelowTopPanel,
         586,
         35},
        {"at the right edge: slid left to end at the edge",
         {1247, 1, 32, 30},
         568,
         96,
         kBelowTopPanel,
         712,
         35},
        {"at the left edge: slid right to start at the edge",
         {0, 1, 32, 30},
         300,
         40,
         kBelowTopPanel,
         0,
         35},
        {"wider than the monitor: starts at its left edge",
         {1247, 1, 32, 30},
         1500,
         40,
         kBelowTopPanel,
         0,
         35},
        {"a tray at the bottom: above the icon",
         {1247, 993, 32, 30},
         568,
         96,
         kAboveBottomPanel,
         712,
         993 - 4 - 96},
        {"a second monitor to the right: its own edges",
         {2530, 1, 32, 30},
         568,
         96,
         ScreenRect{1280, 32, 1280, 992},
         2560 - 568,
         35},
        {"room on neither side: kept inside the area",
         {600, 400, 32, 30},
         100,
         900,
         ScreenRect{0, 0, 1280, 1024},
         566,
         124},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScreenRect tip = PlaceTooltip(c.icon, c.width, c.height, c.area);
        EXPECT_EQ(c.wantX, tip.x);
        EXPECT_EQ(c.wantY, tip.y);
        EXPECT_EQ(c.width, tip.width);
        EXPECT_EQ(c.height, tip.height);
    }
}
