#pragma once

#include "core/platform/rgb_image.h"
#include "core/platform/rgb_row_receiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

/// Size from a JPEG header, or why the header was refused.
struct [[nodiscard]] JpegHeader
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::string error;
};

/// Reads the JPEG headers (up to the first scan) from `file`; does not decode pixels.
JpegHeader ReadJpegHeader(std::FILE* file);

/// Decodes a JPEG to RGB at the smallest DCT scale whose result still covers
/// coverWidth x coverHeight (pass 0, 0 for full size). Grayscale and CMYK pictures come out as
/// RGB. Corrupt or truncated data fails: libjpeg's warnings count as errors, so a damaged file
/// never shows up as a half-grey picture.
DecodeResult DecodeJpeg(std::FILE* file, int coverWidth, int coverHeight);
DecodeResult DecodeJpeg(const std::uint8_t* data, std::size_t size, int coverWidth,
                        int coverHeight);

/// Decodes a JPEG as DecodeJpeg does, handing the rows to `receiver` instead of keeping them,
/// and skipping the rows it does not want. Returns an empty string, or why decoding failed.
std::string StreamJpeg(std::FILE* file, int coverWidth, int coverHeight, RgbRowReceiver& receiver);
