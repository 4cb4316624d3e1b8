#include "core/platform/pictures/cover_geometry.h"

CropRect CoverCrop(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return {};
    const double w = pictureWidth;
    const double h = pictureHeight;
    // Compare aspect ratios without dividing: w/h > W/H  <=>  w*H > W*h.
    if (w * targetHeight > static_cast<double>(targetWidth) * h)
    {
        const double cropWidth = h * targetWidth / targetHeight;
        return {(w - cropWidth) / 2, 0, cropWidth, h};
    }
    const double cropHeight = w * targetHeight / targetWidth;
    return {0, (h - cropHeight) / 2, w, cropHeight};
}

int JpegScaleEighths(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight)
{
    if (targetWidth <= 0 || targetHeight <= 0)
        return 8;
    for (int n = 1; n < 8; ++n)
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
