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
        // An eighth to spare: libjpeg's reduced transforms alias and leave block edges that a
        // decode just the target's size would show as they are; shrinking by 9/8 or more lets
        // the filter average them away.
        if (scaledWidth * 8 >= targetWidth * 9LL && scaledHeight * 8 >= targetHeight * 9LL)
            return n;
    }
    return 8;
}
