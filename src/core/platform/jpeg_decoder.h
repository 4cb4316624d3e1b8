#pragma once

#include "core/platform/rgb_row_receiver.h"

#include <string>

/// Size from a JPEG header, or why the header was refused.
struct [[nodiscard]] JpegHeader
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::string error;
};

/// Reads the JPEG headers (up to the first scan) of the open file `fd` from its start; decodes
/// no pixels. Reads with pread, so the descriptor's offset stays where it was.
JpegHeader ReadJpegHeader(int fd);

/// Decodes the JPEG in the open file `fd` (from its start, with pread) at the smallest DCT
/// scale whose result still covers coverWidth x coverHeight (0, 0 = full size), and hands the
/// rows to `receiver`, skipping those it does not want. Grey and CMYK pictures come out as RGB.
/// Corrupt or truncated data fails: libjpeg's warnings count as errors, so a damaged file never
/// shows up as a half-grey picture. Returns an empty string, or why decoding failed.
std::string StreamJpeg(int fd, int coverWidth, int coverHeight, RgbRowReceiver& receiver);
