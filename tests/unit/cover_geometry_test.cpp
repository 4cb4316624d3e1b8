#include "core/platform/pictures/cover_geometry.h"

#include <gtest/gtest.h>

namespace
{
TEST(CoverCrop, CutsTheOverflowEvenlyFromBothSidesAtAWholeScaledPixel)
{
    struct Case
    {
        int pictureWidth, pictureHeight, targetWidth, targetHeight;
        CropRect want;
    };
    const Case kCases[] = {
        // Wider than the target: full height, the middle columns.
        {400, 200, 1280, 1024, {75, 0, 250, 200}},
        {6000, 4000, 1920, 1080, {0, 312.5, 6000, 3375}},
        // Taller than the target: full width, the middle rows.
        {200, 400, 800, 600, {0, 125, 200, 150}},
        // Other setters scale the cut side to whole pixels and start the crop at a whole one,
        // and so does this: 1920 rows scaled to 3413.33 are 3413, the crop starts at row 1166
        // of them (not at the exact centre, 1166.67 of 3413.33).
        {1080, 1920, 1920, 1080, {0, 1166.0 * 1920 / 3413, 1080, 1080.0 * 1920 / 3413}},
        // 3264 columns scaled to 1365.33 are 1365: an overflow of 85, the crop starts at 42.
        {3264, 2448, 1280, 1024, {42.0 * 3264 / 1365, 0, 1280.0 * 3264 / 1365, 2448}},
        // Same aspect: everything, whether it has to shrink or grow.
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
        {160, 90, 1920, 1080, {0, 0, 160, 90}},
        // Smaller than the target and a different shape: still a centred crop.
        {100, 100, 640, 1024, {18.75, 0, 62.5, 100}},
        // Empty sizes give an empty crop.
        {0, 100, 640, 480, {0, 0, 0, 0}},
        {100, 100, 0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " onto "
                                          << c.targetWidth << "x" << c.targetHeight);
        const CropRect got =
            CoverCrop(c.pictureWidth, c.pictureHeight, c.targetWidth, c.targetHeight);
        EXPECT_DOUBLE_EQ(c.want.x, got.x);
        EXPECT_DOUBLE_EQ(c.want.y, got.y);
        EXPECT_DOUBLE_EQ(c.want.width, got.width);
        EXPECT_DOUBLE_EQ(c.want.height, got.height);
    }
}

TEST(JpegScale, PicksTheSmallestEighthUpToAHalfThatFitsOrCoversWithAnEighthToSpare)
{
    struct Case
    {
        int pictureWidth, pictureHeight, targetWidth, targetHeight, want;
    };
    const Case kCases[] = {
        {6000, 4000, 1920, 1080, 3}, // 2250x1500; 2/8 would give 1500 wide
        {4320, 2430, 1920, 1080, 4}, // 2160x1215: exactly 9/8 of the target
        {3840, 2160, 1920, 1080, 4}, // 4/8 fits exactly: only cropped
        {3848, 2160, 1920, 1080, 4}, // 4/8 fits the height, the width is cropped
        // Never 5/8 to 7/8, which cost more than the full size and keep less of the picture:
        {3900, 2200, 1920, 1080, 8}, // 4/8 gives 1950x1100, a step of 1.02 to filter
        {3837, 2160, 1920, 1080, 8}, // 4/8 gives 1919 columns
        {2560, 1600, 1920, 1080, 8}, // 6/8 would fit the width exactly
        {2560, 1600, 1280, 1024, 8}, // 6/8 would leave 1200 of 1024 rows
        {8000, 8000, 1000, 1000, 1}, // exactly 1/8
        {8001, 8001, 1000, 1000, 2}, // libjpeg rounds 1000.125 up: a step near 1 at 1/8
        {9000, 9000, 1000, 1000, 1}, // 1125: exactly an eighth to spare
        {1920, 1200, 1280, 1024, 8}, // 7/8 leaves only 1050 of 1024 rows
        {1920, 1080, 1920, 1080, 8},
        {640, 480, 1920, 1080, 8},   // smaller than the target: full size
        {10000, 500, 1920, 1080, 8}, // too short to cover at any reduced scale
        {6000, 4000, 0, 0, 8},       // no target: full size
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " onto "
                                          << c.targetWidth << "x" << c.targetHeight);
        EXPECT_EQ(c.want,
                  JpegScaleEighths(c.pictureWidth, c.pictureHeight, c.targetWidth, c.targetHeight));
    }
}
} // namespace
