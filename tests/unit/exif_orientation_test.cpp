#include "core/platform/pictures/exif_orientation.h"
#include "support/picture_decode.h"
#include "support/test_pictures.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using test_pictures::Rgb;

namespace
{
// A 48 x 32 picture of six 16 x 16 blocks, each its own colour: any turn or mirror shows.
const Rgb kBlocks[2][3] = {{{230, 20, 20}, {20, 230, 20}, {20, 20, 230}},
                           {{230, 230, 20}, {230, 20, 230}, {20, 230, 230}}};
constexpr int kWidth = 48;
constexpr int kHeight = 32;

Rgb Block(int x, int y)
{
    return kBlocks[y / 16][x / 16];
}

// Where pixel (x, y) of the upright picture is stored, by the Exif definition of each value.
std::pair<int, int> StoredPixel(int orientation, int x, int y)
{
    const int w = kWidth, h = kHeight;
    switch (orientation)
    {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {y, h - 1 - x};
    case 7:
        return {w - 1 - y, h - 1 - x};
    case 8:
        return {w - 1 - y, x};
    default:
        return {x, y};
    }
}

bool Near(const Rgb& want, const std::uint8_t* got)
{
    return std::abs(want.r - got[0]) < 40 && std::abs(want.g - got[1]) < 40 &&
           std::abs(want.b - got[2]) < 40;
}

// Checks the middle of every block of the decoded picture against the upright picture.
void ExpectUpright(int orientation, const test_pictures::Decoded& result)
{
    ASSERT_TRUE(result.ok) << result.error;
    const bool swapped = OrientationSwapsSides(orientation);
    ASSERT_EQ(swapped ? kHeight : kWidth, result.image.width);
    ASSERT_EQ(swapped ? kWidth : kHeight, result.image.height);
    for (int y = 8; y < result.image.height; y += 16)
        for (int x = 8; x < result.image.width; x += 16)
        {
            const auto [sx, sy] = StoredPixel(orientation, x, y);
            const std::uint8_t* got = result.image.Row(y) + x * 3;
            EXPECT_TRUE(Near(Block(sx, sy), got)) << "at " << x << "," << y << ": " << int(got[0])
                                                  << "," << int(got[1]) << "," << int(got[2]);
        }
}

TEST(ExifOrientation, EachValueComesOutUprightInEitherByteOrder)
{
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const bool bigEndian : {false, true})
        {
            SCOPED_TRACE("orientation " + std::to_string(orientation) +
                         (bigEndian ? ", big-endian" : ", little-endian"));
            const std::vector<std::uint8_t> jpeg =
                test_pictures::Jpeg(kWidth, kHeight, Block, JCS_RGB, 95, {},
                                    test_pictures::ExifOrientationSegment(orientation, bigEndian));
            ExpectUpright(orientation, test_pictures::Decode(jpeg));
        }
}

TEST(ExifOrientation, TheScaleIsChosenForTheUprightSize)
{
    // Upright 32 x 48; covering 16 x 12 needs 4/8 (16 x 24), where the stored sides would
    // take 3/8 (18 x 12), too narrow once turned.
    const std::vector<std::uint8_t> jpeg = test_pictures::Jpeg(
        kWidth, kHeight, Block, JCS_RGB, 95, {}, test_pictures::ExifOrientationSegment(6));
    const test_pictures::Decoded result = test_pictures::Decode(jpeg, 16, 12);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(16, result.image.width);
    EXPECT_EQ(24, result.image.height);
    // The crop is placed by the full picture as it is shown: stored 48 x 32, upright 32 x 48.
    EXPECT_EQ(32, result.fullWidth);
    EXPECT_EQ(48, result.fullHeight);
    EXPECT_EQ(4, result.fullEighths);
}

TEST(ExifOrientation, AnythingButAValidTagShowsThePictureAsStored)
{
    using Segment = std::vector<std::uint8_t>;
    const Segment valid = test_pictures::ExifOrientationSegment(6);
    const std::size_t kValueAt = 6 + 8 + 2 + 12 + 8; // the Orientation entry's value field
    struct Case
    {
        const char* name;
        Segment segment;
    };
    std::vector<Case> cases = {
        {"value 0", test_pictures::ExifOrientationSegment(0)},
        {"value 9", test_pictures::ExifOrientationSegment(9)},
        {"value 65535", test_pictures::ExifOrientationSegment(65535)},
        {"cut inside the entry", Segment(valid.begin(), valid.begin() + kValueAt)},
        {"cut after the header", Segment(valid.begin(), valid.begin() + 10)},
        {"XMP, not Exif", Segment{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0, 6, 0}},
    };
    Segment longType = valid;
    longType[kValueAt - 6] = 4; // LONG instead of SHORT
    cases.push_back({"type LONG", longType});
    Segment farDirectory = valid;
    farDirectory[6 + 4] = 0xF0; // the first directory past the end
    cases.push_back({"directory past the end", farDirectory});
    Segment badOrder = valid;
    badOrder[6] = 'X';
    cases.push_back({"unknown byte order", badOrder});
    Segment entries = valid;
    entries[6 + 8] = 0xFF; // 65535 entries claimed, two present
    entries[6 + 9] = 0xFF;
    entries[kValueAt - 8] = 0; // and the orientation entry no longer one
    cases.push_back({"more entries claimed than present", entries});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kOrientationAsStored, ExifOrientation(c.segment.data(), c.segment.size()));
        const std::vector<std::uint8_t> jpeg =
            test_pictures::Jpeg(kWidth, kHeight, Block, JCS_RGB, 95, {}, c.segment);
        ExpectUpright(kOrientationAsStored, test_pictures::Decode(jpeg));
    }
}
} // namespace
