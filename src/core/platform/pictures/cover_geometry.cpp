#include "core/platform/pictures/cover_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// The crop along a side of `length` picture pixels that becomes `target` pixels, when the
// picture is scaled by `scale`: as other setters and resizing tools cover a screen, the side is
// scaled to whole pixels (rounded), and the crop starts at a whole one of them, half the
// overflow rounded down. Centring exactly instead would shift the picture against theirs by a
// fraction of a pixel, and stretch it by a fraction of one from end to end.
void CropSide(double length, double scale, int target, double& start, double& cropLength)
{
    const double scaled = std::max<double>(target, std::floor(length * scale + 0.5));
    start = std::floor((scaled - target) / 2) * length / scaled;
    cropLength = target * length / scaled;
}
} // namespace

CropRect CoverCrop(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return {};
    const double w = pictureWidth;
    const double h = pictureHeight;
    CropRect crop{0, 0, w, h};
    // Compare aspect ratios without dividing: w/h > W/H  <=>  w*H > W*h.
    if (w * targetHeight > static_cast<double>(targetWidth) * h)
        CropSide(w, targetHeight / h, targetWidth, crop.x, crop.width);
    else
        CropSide(h, targetWidth / w, targetHeight, crop.y, crop.height);
    return crop;
}

int JpegScaleEighths(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight)
{
    if (targetWidth <= 0 || targetHeight <= 0)
        return 8;
    // Only up to 4/8: libjpeg-turbo decodes 5/8 to 7/8 with plain transforms that take longer
    // than its vectorised full-size one, and they lose detail that a full-size decode and the
    // scaler keep. (3/8 is plain too, but far cheaper than the full size.)
    for (int n = 1; n <= 4; ++n)
    {
        // libjpeg rounds the scaled size up.
        const long long scaledWidth = (static_cast<long long>(pictureWidth) * n + 7) / 8;
        const long long scaledHeight = (static_cast<long long>(pictureHeight) * n + 7) / 8;
        // A decode that fits one side exactly is only cropped, with no filter pass at all.
        const bool fits = (scaledWidth == targetWidth && scaledHeight >= targetHeight) ||
                          (scaledHeight == targetHeight && scaledWidth >= targetWidth);
        // Otherwise an eighth to spare: a decode barely larger than the target would be shrunk
        // by a step near 1, where the filter passes the reduced transforms' aliasing and
        // block edges on; from 9/8 on it averages them away.
        if (fits ||
            (scaledWidth * 8 >= targetWidth * 9LL && scaledHeight * 8 >= targetHeight * 9LL))
            return n;
    }
    return 8;
}
