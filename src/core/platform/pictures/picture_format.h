#pragma once

#include <cstddef>
#include <cstdint>

/// The picture formats the program shows. Told apart by content, never by the file name.
enum class PictureFormat
{
    Unknown,
    Bmp,
    Jpeg,
};

/// Identifies a picture from the first bytes of its file (a few bytes are enough).
PictureFormat SniffPictureFormat(const std::uint8_t* data, std::size_t size);

/// Largest picture we decode. A forged header may claim any size; refusing it here keeps a
/// broken file from making us allocate gigabytes.
constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

/// Whether a picture of this size can be decoded: both sides positive and the area in bounds.
constexpr bool IsSanePictureSize(long long width, long long height)
{
    return width > 0 && height > 0 && width <= 1'000'000 && height <= 1'000'000 &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <=
               kMaxPicturePixels;
}
