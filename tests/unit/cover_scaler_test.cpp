#include "core/platform/pictures/cover_scaler.h"
#include "support/scale_crop.h"

#include <array>
#include <gtest/gtest.h>

namespace
{
using Colour = std::array<int, 3>;

RgbImage MakeImage(int width, int height, Colour (*pixel)(int x, int y))
{
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Colour c = pixel(x, y);
            for (int i = 0; i < 3; ++i)
                image.Row(y)[x * 3 + i] = static_cast<std::uint8_t>(c[i]);
        }
    return image;
}

RgbImage Scale(const RgbImage& picture, int width, int height)
{
    RgbImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    int expectedRow = 0;
    ScaleCrop(picture, CoverCrop(picture.width, picture.height, width, height), width, height,
              [&](int y, const std::uint8_t* rgb)
              {
                  EXPECT_EQ(expectedRow++, y); // rows arrive once each, top first
                  std::copy(rgb, rgb + width * 3, out.Row(y));
              });
    EXPECT_EQ(height, expectedRow);
    return out;
}

Colour At(const RgbImage& image, int x, int y)
{
    const std::uint8_t* p = image.Row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

// Bands across a 400-wide picture: green edges that a correct cover crop onto a squarer target
// cuts away, red and blue in the middle.
Colour Bands(int x, int)
{
    if (x < 50 || x >= 350)
        return {0, 255, 0};
    return x < 200 ? Colour{255, 0, 0} : Colour{0, 0, 255};
}

TEST(ScaleCrop, KeepsAFlatColourExactAtEveryScale)
{
    const RgbImage flat = MakeImage(37, 23, [](int, int) { return Colour{200, 100, 7}; });
    const std::pair<int, int> kSizes[] = {{37, 23}, {1, 1}, {5, 3}, {111, 70}, {300, 20}, {8, 90}};
    for (const auto& [width, height] : kSizes)
    {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        const RgbImage out = Scale(flat, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ((Colour{200, 100, 7}), At(out, x, y)) << x << "," << y;
    }
}

TEST(ScaleCrop, ShowsOnlyTheCentredCropWhenShrinkingOrGrowing)
{
    const RgbImage picture = MakeImage(400, 200, Bands);
    // Targets of aspect 1.25 take columns 75..325: red then blue, split in the middle.
    const std::pair<int, int> kSizes[] = {{1280, 1024}, {125, 100}, {25, 20}};
    for (const auto& [width, height] : kSizes)
    {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        const RgbImage out = Scale(picture, width, height);
        for (int y : {0, height / 2, height - 1})
        {
            EXPECT_EQ((Colour{255, 0, 0}), At(out, 0, y));
            EXPECT_EQ((Colour{255, 0, 0}), At(out, width / 2 - 4, y));
            EXPECT_EQ((Colour{0, 0, 255}), At(out, width / 2 + 3, y));
            EXPECT_EQ((Colour{0, 0, 255}), At(out, width - 1, y));
        }
    }
}

TEST(ScaleCrop, AveragesFineDetailWhenShrinkingALot)
{
    // One-pixel black and white columns: sampling would pick one of them, averaging gives grey.
    const RgbImage stripes = MakeImage(400, 400,
                                       [](int x, int) {
                                           return x % 2 ? Colour{255, 255, 255} : Colour{0, 0, 0};
                                       });
    const RgbImage out = Scale(stripes, 20, 20);
    for (int x = 0; x < 20; ++x)
    {
        const Colour c = At(out, x, 10);
        EXPECT_NEAR(128, c[0], 2) << "column " << x;
    }
}
} // namespace
