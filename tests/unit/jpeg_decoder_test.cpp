/*
 * Encodes small pictures to JPEG in memory, decodes them again and checks size, colour and failure
 * reporting. Decoded rows hold three bytes per pixel in the order red, green, blue. JPEG is lossy,
 * so colours are compared within a tolerance, at points away from the edges between colours.
 */
#include "support/picture_decode.h"
#include "support/test_pictures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using test_pictures::Rgb;

namespace
{
Rgb TwoHalves(int x, int /*y*/, int width)
{
    return x < width / 2 ? Rgb{220, 30, 30} : Rgb{30, 30, 220};
}

// Reads three bytes from `got`, so it must point at the first byte of a pixel.
void ExpectNear(const Rgb& want, const std::uint8_t* got, int tolerance)
{
    EXPECT_NEAR(want.r, got[0], tolerance);
    EXPECT_NEAR(want.g, got[1], tolerance);
    EXPECT_NEAR(want.b, got[2], tolerance);
}

TEST(JpegDecoder, DecodesAtTheSmallestScaleUpToAHalfThatCoversTheTargetWithAnEighthToSpare)
{
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    const std::vector<std::uint8_t> jpeg =
        test_pictures::Jpeg(kWidth, kHeight, [](int x, int y) { return TwoHalves(x, y, kWidth); });
    for (int n = 1; n <= 8; ++n)
    {
        SCOPED_TRACE("scale " + std::to_string(n) + "/8");
        // 8/9 of the n/8 decode: the smaller scale would leave less than an eighth to spare.
        const int targetWidth = kWidth * n / 9;
        const int targetHeight = kHeight * n / 9;
        // For n = 3 the target is 106x80: 3/8 gives 120x90, just enough for 9/8 of it, while 2/8
        // gives only 80x60. For n = 5 the target is 177x133, too large for the half size of
        // 160x120, so the full 320x240 is expected.
        const test_pictures::Decoded result =
            test_pictures::Decode(jpeg, targetWidth, targetHeight);
        ASSERT_TRUE(result.ok) << result.error;
        // 5/8 to 7/8 are decoded at full size instead.
        const int decodedEighths = n <= 4 ? n : 8;
        EXPECT_EQ(kWidth * decodedEighths / 8, result.image.width);
        EXPECT_EQ(kHeight * decodedEighths / 8, result.image.height);
        const int midY = result.image.height / 2;
        // The column is rounded to a whole pixel before the multiplication by 3; otherwise the
        // offset could land in the middle of a pixel.
        ExpectNear({220, 30, 30}, result.image.Row(midY) + (result.image.width / 4) * 3, 12);
        ExpectNear({30, 30, 220}, result.image.Row(midY) + (result.image.width * 3 / 4) * 3, 12);
    }
    const test_pictures::Decoded full = test_pictures::Decode(jpeg);
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(kWidth, full.image.width);
    EXPECT_EQ(kHeight, full.image.height);
}

TEST(JpegDecoder, ConvertsGreyAndCmykToRgb)
{
    const auto grey = test_pictures::Jpeg(
        16, 16,
        [](int, int) {
            // The red value is used as the grey sample itself: 100 must come back in all three
            // channels, not as the much darker brightness of a dark red.
            return Rgb{100, 0, 0};
        },
        JCS_GRAYSCALE);
    const test_pictures::Decoded greyResult = test_pictures::Decode(grey);
    ASSERT_TRUE(greyResult.ok) << greyResult.error;
    ExpectNear({100, 100, 100}, greyResult.image.Row(8) + 8 * 3, 2);

    // Inverted CMYK with no black: cyan 0 ink, magenta full ink, yellow full ink = red.
    const auto cmyk = test_pictures::Jpeg(
        16, 16,
        [](int, int) {
            // Inverted samples count light instead of ink, so these values equal the red expected
            // below.
            return Rgb{255, 0, 0};
        },
        JCS_CMYK);
    const test_pictures::Decoded cmykResult = test_pictures::Decode(cmyk);
    ASSERT_TRUE(cmykResult.ok) << cmykResult.error;
    ExpectNear({255, 0, 0}, cmykResult.image.Row(8) + 8 * 3, 6);
}

TEST(JpegDecoder, DamagedDataFailsInsteadOfShowingGrey)
{
    const std::vector<std::uint8_t> jpeg = test_pictures::Jpeg(
        64, 64,
        [](int x, int y) {
            return Rgb{static_cast<std::uint8_t>(x * 4), 0, static_cast<std::uint8_t>(y * 4)};
        });
    // libjpeg only warns when data ends early and fills in the rest, so success has to depend on
    // its warnings too.
    std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    EXPECT_FALSE(test_pictures::Decode(truncated).ok);

    // Twenty bytes cannot hold the start marker and a complete three-component frame header, so
    // not even the picture's size is known.
    std::vector<std::uint8_t> headerOnly(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_FALSE(test_pictures::Decode(headerOnly).ok);

    // Begins with the JPEG signature but has no valid segment after it; the error must still name
    // the format.
    const std::vector<std::uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02};
    const test_pictures::Decoded result = test_pictures::Decode(garbage);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(std::string::npos, result.error.find("JPEG"));
}
} // namespace
