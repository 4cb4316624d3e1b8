// Any picture size against any monitor size: the crop stays inside the picture and keeps the
// monitor's aspect (to the half pixel of rounding), the JPEG scale covers the monitor, and scaling
// small cases touches only the picture's pixels.
//
// Input: four 32-bit little-endian integers (picture width and height, monitor width and
// height), any values including zero and negative ones.
#include "core/platform/pictures/cover_geometry.h"
#include "core/platform/pictures/cover_scaler.h"
#include "support/scale_crop.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
std::int32_t ReadInt(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return static_cast<std::int32_t>(v);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 16)
        return 0;
    const int pictureWidth = ReadInt(data);
    const int pictureHeight = ReadInt(data + 4);
    const int targetWidth = ReadInt(data + 8);
    const int targetHeight = ReadInt(data + 12);

    const CropRect crop = CoverCrop(pictureWidth, pictureHeight, targetWidth, targetHeight);
    const bool empty =
        pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0;
    if (empty)
    {
        Check(crop.width == 0 && crop.height == 0);
    }
    else
    {
        // Inside the picture (with a rounding allowance), and one side taken whole.
        const double slack = 1e-6 * (static_cast<double>(pictureWidth) + pictureHeight);
        Check(crop.x >= -slack && crop.y >= -slack);
        Check(crop.x + crop.width <= pictureWidth + slack);
        Check(crop.y + crop.height <= pictureHeight + slack);
        Check(crop.width > 0 && crop.height > 0);
        Check(std::fabs(crop.width - pictureWidth) <= slack ||
              std::fabs(crop.height - pictureHeight) <= slack);
        // The monitor's aspect: crop.width / crop.height == targetWidth / targetHeight, but for
        // the cut side scaled to whole pixels, which moves it by at most half a pixel of the
        // monitor's side.
        const double lhs = crop.width * targetHeight;
        const double rhs = crop.height * static_cast<double>(targetWidth);
        const bool widthCut = static_cast<double>(pictureWidth) * targetHeight >
                              static_cast<double>(targetWidth) * pictureHeight;
        const double rounding = 0.5 / (widthCut ? targetWidth : targetHeight);
        Check(std::fabs(lhs - rhs) <= (rounding + 1e-9) * std::fmax(lhs, rhs) + 1e-9);
    }

    const int eighths = JpegScaleEighths(pictureWidth, pictureHeight, targetWidth, targetHeight);
    Check(eighths >= 1 && eighths <= 8);
    if (eighths < 8)
    {
        const long long scaledWidth = (static_cast<long long>(pictureWidth) * eighths + 7) / 8;
        const long long scaledHeight = (static_cast<long long>(pictureHeight) * eighths + 7) / 8;
        Check(scaledWidth >= targetWidth && scaledHeight >= targetHeight);
    }

    // Scale for real when both sizes are small enough to run many times a second.
    constexpr long long kMaxArea = 1 << 14;
    if (!empty && static_cast<long long>(pictureWidth) * pictureHeight <= kMaxArea &&
        static_cast<long long>(targetWidth) * targetHeight <= kMaxArea)
    {
        RgbImage picture;
        picture.width = pictureWidth;
        picture.height = pictureHeight;
        picture.pixels.assign(static_cast<std::size_t>(pictureWidth) * pictureHeight * 3, 0);
        // A flat colour must come out unchanged at every size: the weights sum to one.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<std::uint8_t>(40 + 60 * (i % 3));
        int rows = 0;
        ScaleCrop(picture, crop, targetWidth, targetHeight,
                  [&](int y, const std::uint8_t* rgb)
                  {
                      Check(y == rows++);
                      for (int x = 0; x < targetWidth; ++x)
                          Check(rgb[3 * x] == 40 && rgb[3 * x + 1] == 100 && rgb[3 * x + 2] == 160);
                  });
        Check(rows == targetHeight);
    }
    return 0;
}
