#pragma once

#include "core/platform/picture_format.h"
#include "core/platform/rgb_image.h"

#include <string>

/// Format and size of a picture file, or why it is not a usable BMP or JPEG.
struct [[nodiscard]] PictureProbe
{
    bool ok = false;
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;
    int height = 0;
    std::string error;
};

/// Looks at an open file's content (never its name): the format, and a header that parses with
/// a sane size. Reads only the headers, never the pixels. The file offset is not restored.
PictureProbe ProbePicture(int fd);

/// Decodes a BMP or JPEG file to RGB. A JPEG is decoded at the smallest DCT scale that still
/// covers coverWidth x coverHeight (0 x 0 = full size); a BMP always comes out at full size.
DecodeResult DecodePictureFile(const std::string& path, int coverWidth, int coverHeight);
