#pragma once

/// A rectangle in source-picture pixels; fractional, so that the crop keeps the exact aspect.
struct CropRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// The part of a pictureWidth x pictureHeight picture that, scaled with its aspect ratio kept,
/// exactly covers a targetWidth x targetHeight area: the whole picture in one dimension and a
/// centred cut in the other ("zoom to cover, crop the overflow"), as other setters make it: the
/// cut side scaled to a whole number of pixels (rounded), and the cut starting at a whole one of
/// them (half the overflow, rounded down). Empty for an empty size.
CropRect CoverCrop(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight);

/// The JPEG DCT scale, in eighths (1..4 or 8), to decode a pictureWidth x pictureHeight JPEG
/// with: the smallest n up to 4 whose ceil(size * n / 8) covers the target either exactly in one
/// dimension (then the decode is only cropped) or with 9/8 of it in both (then the scaler, not the
/// reduced transform, does the last part of the shrinking), so that covering never has to
/// enlarge a reduced decode; 8 (full size) when none does, or when no target is given (0 x 0).
int JpegScaleEighths(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight);
