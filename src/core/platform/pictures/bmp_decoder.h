#pragma once

#include "core/platform/pictures/decode_result.h"
#include "core/platform/pictures/decode_stop.h"
#include "core/platform/pictures/rgb_row_receiver.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// What the file and info headers of a BMP say, already checked against the file size.
struct BmpLayout
{
    int width = 0;
    int height = 0;       // always positive; see topDown
    bool topDown = false; // a negative height in the file: first row stored is the top row
    int bitsPerPixel = 0;
    std::uint32_t masks[3] = {0, 0, 0}; // red, green, blue; used for 16 and 32 bits per pixel
    std::size_t paletteOffset = 0;      // from the start of the file
    int paletteEntrySize = 4;           // 3 in the old OS/2 core header
    int paletteCount = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;    // bytes per stored row, padded to 4
    std::uint64_t dataEnd = 0; // offset just past the last pixel row
};

/// Bytes that always hold the file header, the largest info header and its colour masks.
constexpr std::size_t kBmpHeaderBytes = 14 + 124 + 16;

/// Parses the headers at the start of a BMP file. `data` holds the first `size` bytes of a file
/// of `fileSize` bytes. Accepts the core (12) and info headers of 40, 52, 56, 108 and 124 bytes,
/// 1/4/8-bit palettes, 16 and 32 bits (plain or bit fields) and 24 bits; refuses RLE and
/// embedded JPEG/PNG. Fails with why the file is refused.
DecodeResult ParseBmpLayout(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize,
                            BmpLayout& layout);

/// Decodes the BMP in the open file `fd` (read with pread; the descriptor's offset stays where
/// it was) row by row into `receiver`, top row first, skipping the rows it does not want. The
/// file is read a band of rows at a time, never whole, and every offset is checked against its
/// size before anything is allocated, so a damaged or forged file fails instead of reading past
/// its end or costing the memory its header claims. Fails with why.
DecodeResult StreamBmp(int fd, RgbRowReceiver& receiver, const DecodeStop& stop);
