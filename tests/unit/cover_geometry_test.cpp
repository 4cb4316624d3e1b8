#include "core/platform/pictures/cover_geometry.h"

#include <gtest/gtest.h>

namespace
{
TEST(CoverCrop, CutsTheOverflowEvenlyFromBothSides)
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
        {1080, 1920, 1920, 1080, {0, 656.25, 1080, 607.5}},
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

TEST(JpegScale, PicksTheSmallestEighthThatFitsOrCoversWithAnEighthToSpare)
{
    struct Case
    {
        int pictureWidth, pictureHeight, targetWidth, targetHeight, want;
    };
    const Case kCases[] = {
        {6000, 4000, 1920, 1080, 3}, // 2250x1500; 2/8 would give 1500 wide
        {4320, 2430, 1920, 1080, 4}, // 2160x1215: exactly 9/8 of the target
        {3900, 2200, 1920, 1080, 5}, // 4/8 gives 1950x1100, a step of 1.02 to filter
        {3840, 2160, 1920, 1080, 4}, // 4/8 fits exactly: only cropped
        {3848, 2160, 1920, 1080, 4}, // 4/8 fits the height, the width is cropped
        {3837, 2160, 1920, 1080, 5}, // 4/8 gives 1919 columns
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
