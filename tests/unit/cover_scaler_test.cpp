#include "core/platform/pictures/cover_scaler.h"
#include "support/scale_crop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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

// Scales the `crop` part of the picture as a decoder would feed it: 3-byte RGB rows, or with
// `bgrx`, 4-byte blue-green-red-unused rows in and out. The result is RGB either way.
RgbImage ScaleCropped(const RgbImage& picture, const CropRect& crop, int width, int height,
                      bool bgrx = false)
{
    RgbImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    int expectedRow = 0;
    CoverRowScaler scaler(width, height,
                          [&](int y, const std::uint8_t* pixels)
                          {
                              EXPECT_EQ(expectedRow++, y); // rows arrive once each, top first
                              for (int x = 0; x < width; ++x)
                                  for (int c = 0; c < 3; ++c)
                                      out.Row(y)[x * 3 + c] =
                                          bgrx ? pixels[x * 4 + 2 - c] : pixels[x * 3 + c];
                          });
    scaler.SetBgrxOutput(bgrx);
    scaler.StartCrop(picture.width, picture.height, crop);
    EXPECT_EQ(bgrx, scaler.TakesBgrx());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y)
    {
        if (!scaler.Wants(y))
            continue;
        if (!bgrx)
        {
            scaler.Take(y, picture.Row(y));
            continue;
        }
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 4 + 2 - c] = picture.Row(y)[x * 3 + c];
        scaler.TakeBgrx(y, row.data());
    }
    EXPECT_EQ(height, expectedRow);
    return out;
}

RgbImage Scale(const RgbImage& picture, int width, int height, bool bgrx = false)
{
    return ScaleCropped(picture, CoverCrop(picture.width, picture.height, width, height), width,
                        height, bgrx);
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
    const std::pair<int, int> kSizes[] = {{37, 23},  {1, 1},  {5, 3},   {111, 70},
                                          {300, 20}, {8, 90}, {30, 19}, {21, 13}};
    for (const bool bgrx : {false, true})
        for (const auto& [width, height] : kSizes)
        {
            SCOPED_TRACE(::testing::Message() << width << "x" << height << " bgrx " << bgrx);
            const RgbImage out = Scale(flat, width, height, bgrx);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ((Colour{200, 100, 7}), At(out, x, y)) << x << "," << y;
        }
}

// The RGB rows pass through too
// (CoverRowScaler.PassesRowsOfAPictureTheTargetsSizeThroughUnchanged).
TEST(ScaleCrop, PassesFourBytePixelsOfAPictureOfTheTargetSizeThroughUnchanged)
{
    const RgbImage noise = MakeImage(60, 40,
                                     [](int x, int y)
                                     {
                                         const int v = (x * 7919 + y * 104729) % 251;
                                         return Colour{v, 255 - v, (v * 3) % 256};
                                     });
    struct Case
    {
        CropRect crop;
        int width, height;
    };
    // The whole picture, and a whole-pixel crop of it the target's size.
    const Case kCases[] = {{{0, 0, 60, 40}, 60, 40}, {{7, 3, 30, 20}, 30, 20}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const RgbImage out = ScaleCropped(noise, c.crop, c.width, c.height, true);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(At(noise, x + static_cast<int>(c.crop.x), y + static_cast<int>(c.crop.y)),
                          At(out, x, y))
                    << x << "," << y;
    }
}

// A sharp edge from 50 to 200 across x, scaled along x only.
TEST(ScaleCrop, KeepsAnEdgeSharpWithNoMoreOvershootThanTheKernelHas)
{
    const RgbImage edge = MakeImage(120, 4,
                                    [](int x, int) {
                                        return x < 60 ? Colour{50, 50, 50} : Colour{200, 200, 200};
                                    });
    // Enlarging, and shrinking by steps that DCT scaling leaves (up to 2).
    for (const int width : {200, 92, 63})
    {
        SCOPED_TRACE(::testing::Message() << "120 -> " << width);
        const RgbImage out = ScaleCropped(edge, {0, 0, 120, 4}, width, 4);
        int low = 255, high = 0, firstAbove10 = -1, firstAbove90 = -1;
        for (int x = 0; x < width; ++x)
        {
            const int v = At(out, x, 2)[0];
            low = std::min(low, v);
            high = std::max(high, v);
            if (firstAbove10 < 0 && v > 50 + 15)
                firstAbove10 = x;
            if (firstAbove90 < 0 && v > 200 - 15)
                firstAbove90 = x;
        }
        // Lanczos-3 rings by at most 12 % of the step; a wider kernel's blur shows as a long rise.
        EXPECT_GE(low, 50 - 18);
        EXPECT_LE(high, 200 + 18);
        const double step = 120.0 / width;
        EXPECT_LE((firstAbove90 - firstAbove10) * std::min(step, 1.0), 2.0)
            << "rise from " << firstAbove10 << " to " << firstAbove90;
    }
}

TEST(ScaleCrop, TurnsRingsFinerThanTheTargetShowsGrey)
{
    // A sine of 0.4 cycles per source pixel, shrunk by 1.9: 0.76 cycles per target pixel, past
    // what the target can show (0.5). Sampling it (bilinear, nearest) leaves a coarse false
    // pattern, a moiré; a filter that is wide enough leaves grey.
    const RgbImage rings =
        MakeImage(190, 4,
                  [](int x, int)
                  {
                      const int v =
                          static_cast<int>(std::lround(127.5 + 100 * std::cos(2 * M_PI * 0.4 * x)));
                      return Colour{v, v, v};
                  });
    const RgbImage out = ScaleCropped(rings, {0, 0, 190, 4}, 100, 4);
    for (int x = 4; x < 96; ++x)
        EXPECT_NEAR(128, At(out, x, 2)[0], 12) << "column " << x;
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
            // Away from the red/blue edge, where the filter's reach ends; at the screen's edges
            // the green that a wrong crop would show is further than the filter reaches.
            EXPECT_EQ((Colour{255, 0, 0}), At(out, 0, y));
            EXPECT_EQ((Colour{255, 0, 0}), At(out, width / 4, y));
            EXPECT_EQ((Colour{0, 0, 255}), At(out, width * 3 / 4, y));
            EXPECT_EQ((Colour{0, 0, 255}), At(out, width - 1, y));
            // The edge itself in the middle: the columns either side lean to their own colour.
            // (With an odd width the middle column lies on the edge itself.)
            const Colour left = At(out, width / 2 - 1, y);
            const Colour right = At(out, (width + 1) / 2, y);
            EXPECT_GT(left[0], left[2]);
            EXPECT_GT(right[2], right[0]);
        }
    }
}

// A smooth picture, a sine along x times one along y with another phase per channel, scaled by
// the steps the decoder leaves and beyond: each target pixel shows the picture at its centre
// (mapped back into the crop), with no offset of the levels and no shift of the positions.
TEST(ScaleCrop, ShowsASmoothPictureAsItIsAtEachTargetPixelsCentre)
{
    const auto wave = [](double x, double y, int c)
    { return 127.5 + 100 * std::sin(2 * M_PI * x / 40 + c) * std::cos(2 * M_PI * y / 50 + c); };
    struct Case
    {
        int sourceWidth, sourceHeight, width, height;
        double maxError; // the area average blurs a little more than Lanczos
    };
    const Case kCases[] = {
        {168, 105, 192, 108, 2}, // enlarged by 1.14, cropped at top and bottom
        {100, 100, 101, 100, 2}, // enlarged by 1.01, cropped at the sides
        {225, 150, 192, 108, 2}, // shrunk by 1.17
        {130, 90, 64, 48, 2},    // shrunk by 1.88
        {600, 400, 192, 108, 3}, // shrunk by 3.1, area average
    };
    for (const bool bgrx : {false, true})
        for (const Case& c : kCases)
        {
            SCOPED_TRACE(::testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " -> "
                                              << c.width << "x" << c.height << " bgrx " << bgrx);
            RgbImage picture;
            picture.width = c.sourceWidth;
            picture.height = c.sourceHeight;
            picture.pixels.resize(static_cast<std::size_t>(c.sourceWidth) * c.sourceHeight * 3);
            for (int y = 0; y < c.sourceHeight; ++y)
                for (int x = 0; x < c.sourceWidth; ++x)
                    for (int i = 0; i < 3; ++i)
                        picture.Row(y)[x * 3 + i] =
                            static_cast<std::uint8_t>(std::lround(wave(x, y, i)));
            const CropRect crop = CoverCrop(c.sourceWidth, c.sourceHeight, c.width, c.height);
            const RgbImage out = ScaleCropped(picture, crop, c.width, c.height, bgrx);
            const double stepX = crop.width / c.width, stepY = crop.height / c.height;
            double sum = 0, sumOfSizes = 0, largest = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    for (int i = 0; i < 3; ++i)
                    {
                        const double error =
                            At(out, x, y)[i] - wave(crop.x + (x + 0.5) * stepX - 0.5,
                                                    crop.y + (y + 0.5) * stepY - 0.5, i);
                        sum += error;
                        sumOfSizes += std::abs(error);
                        largest = std::max(largest, std::abs(error));
                    }
            const double values = 3.0 * c.width * c.height;
            // Rounding to whole levels alone leaves a mean size of 0.25; a shift by half a
            // pixel gives about 3 here, a rounding that leans one way an offset near 0.5.
            EXPECT_NEAR(0, sum / values, 0.1);
            EXPECT_LT(sumOfSizes / values, c.maxError / 2.5);
            EXPECT_LT(largest, c.maxError);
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

// A decoder that shrinks a 1001-pixel-wide picture to 3/8 delivers 376 columns, the last one
// made from what is left: covering must crop the full picture and scale that crop, or the
// picture would be placed and stretched by the rounded size (here by 1.7 pixels of the
// picture at the right edge, over 20 levels of this wave).
TEST(ScaleCrop, PlacesAPictureDecodedSmallerByItsFullSize)
{
    const auto wave = [](double fullX) { return 127.5 + 100 * std::sin(2 * M_PI * fullX / 40); };
    constexpr int kFullWidth = 1001, kFullHeight = 400, kEighths = 3;
    constexpr int kWidth = 192, kHeight = 108;
    const int decodedWidth = (kFullWidth * kEighths + 7) / 8;
    const int decodedHeight = (kFullHeight * kEighths + 7) / 8;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(decodedWidth) * 3);
    for (int x = 0; x < decodedWidth; ++x)
        for (int c = 0; c < 3; ++c)
            row[static_cast<std::size_t>(x) * 3 + c] =
                static_cast<std::uint8_t>(std::lround(wave((x + 0.5) * 8 / kEighths - 0.5)));

    const CropRect crop = CoverCrop(kFullWidth, kFullHeight, kWidth, kHeight);
    double largest = 0;
    CoverRowScaler scaler(kWidth, kHeight,
                          [&](int, const std::uint8_t* pixels)
                          {
                              for (int x = 0; x < kWidth; ++x)
                              {
                                  const double want =
                                      wave(crop.x + (x + 0.5) * crop.width / kWidth - 0.5);
                                  largest = std::max(largest, std::abs(pixels[x * 3] - want));
                              }
                          });
    scaler.SetFullSize(kFullWidth, kFullHeight, kEighths);
    scaler.Start(decodedWidth, decodedHeight);
    for (int y = 0; y < decodedHeight; ++y)
        if (scaler.Wants(y))
            scaler.Take(y, row.data());
    EXPECT_LT(largest, 3);
}
