#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// A decoded picture: 8-bit RGB triplets, rows of width * 3 bytes without padding, top row first.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* Row(int y) const
    {
        return pixels.data() + static_cast<std::size_t>(y) * width * 3;
    }
};

/// Outcome of decoding: the picture, or why it could not be decoded (for the log detail).
struct [[nodiscard]] DecodeResult
{
    bool ok = false;
    RgbImage image;
    std::string error;

    static DecodeResult Failure(std::string why) { return {false, {}, std::move(why)}; }
};
