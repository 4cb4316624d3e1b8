#pragma once

#include "core/platform/rgb_row_receiver.h"

#include <string>

/// Decodes a BMP or JPEG file (told apart by content) row by row into `receiver`, as
/// DecodePictureFile would decode it: a JPEG at the smallest DCT scale that still covers
/// coverWidth x coverHeight, a BMP at full size. Rows the receiver does not want are skipped.
/// Returns an empty string, or why the file could not be decoded.
std::string StreamPictureFile(const std::string& path, int coverWidth, int coverHeight,
                              RgbRowReceiver& receiver);
