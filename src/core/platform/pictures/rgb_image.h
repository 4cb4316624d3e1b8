#pragma once

#include <cstddef>
#include <cstdint>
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
