#pragma once

#include <cstdint>

/// How a TrueColor visual stores a pixel in an image: channel masks, bits per pixel and the
/// byte order of multi-byte pixels.
struct PixelLayout
{
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    int bitsPerPixel = 0;
    bool mostSignificantByteFirst = false;
};

/// Converts rows of 8-bit RGB into a TrueColor layout. 32-bit pixels with 8-bit channels have
/// a fast path; other masks (16-bit 5-6-5, 24-bit packed, 10-bit channels...) go the general way.
class PixelPacker
{
  public:
    explicit PixelPacker(const PixelLayout& layout);

    /// False for layouts it cannot write (bits per pixel other than 8, 16, 24 or 32, or a mask
    /// that is not one run of bits).
    bool Supported() const { return m_supported; }

    /// Whether pixels are 4 bytes in memory in the order blue, green, red, unused: what most
    /// X servers on little-endian machines use, and what a decoder can write directly.
    bool StoresBgrx() const
    {
        return m_layout.bitsPerPixel == 32 && m_fastBlue == 0 && m_fastGreen == 1 && m_fastRed == 2;
    }

    /// Writes `count` pixels from `rgb` (3 bytes each) to `out`.
    void PackRow(const std::uint8_t* rgb, int count, std::uint8_t* out) const;

    /// The pixel value for one colour, as the visual defines it.
    std::uint32_t Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

  private:
    struct Channel
    {
        int shift = 0; // position of the mask's lowest bit
        int bits = 0;  // width of the mask
    };

    std::uint32_t Place(const Channel& c, std::uint8_t value) const;

    PixelLayout m_layout;
    Channel m_red, m_green, m_blue;
    bool m_supported = false;
    int m_fastRed = -1, m_fastGreen = -1, m_fastBlue = -1; // byte positions in the fast path
};
