#pragma once

#include "core/platform/pictures/picture_format.h"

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
/// a sane size. Reads only the headers, never the pixels, with pread: the descriptor's offset
/// stays.
PictureProbe ProbePicture(int fd);
