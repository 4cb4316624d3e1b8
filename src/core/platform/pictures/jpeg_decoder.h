#pragma once

#include "core/platform/pictures/decode_result.h"
#include "core/platform/pictures/decode_stop.h"
#include "core/platform/pictures/rgb_row_receiver.h"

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
/// rows to `receiver`, skipping those it does not want. A photo comes out upright as its Exif
/// orientation says, and the scale is chosen for its upright size; a missing or damaged tag
/// means as stored. Grey and CMYK pictures come out as RGB.
/// Corrupt or truncated data fails: libjpeg's warnings count as errors, so a damaged file never
/// shows up as a half-grey picture. A picture whose decode would cost far more than any real
/// photo's is refused: more than 100 scans, scans that pass over each block more than 16 times,
/// or more decoder memory than a picture of 100 megapixels needs (and beyond 256 MiB, more than
/// 64 bytes per byte of the file). Of the APP1 segments only the first Exif one is kept. `stop` is
/// asked between rows and scans; when it says so the decode ends with kDecodeStopped.
/// Fails with why decoding failed.
DecodeResult StreamJpeg(int fd, int coverWidth, int coverHeight, RgbRowReceiver& receiver,
                        const DecodeStop& stop);
