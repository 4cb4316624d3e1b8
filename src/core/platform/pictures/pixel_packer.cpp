#include "core/platform/pictures/pixel_packer.h"

#include <cstring>

namespace
{
// Lowest set bit and run length of a mask; bits = 0 when the mask is not one run of bits.
void DescribeMask(std::uint32_t mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (mask == 0)
        return;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    std::uint32_t run = mask >> shift;
    while (run & 1)
    {
        ++bits;
        run >>= 1;
    }
    if (run != 0)
        bits = 0;
}

// The shift that puts a byte at memory position `byte` (0..3) of a 32-bit word stored in the
// host's byte order.
constexpr int WordShift(int byte)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return 8 * (3 - byte);
#else
    return 8 * byte;
#endif
}

// Byte index, within a 32-bit pixel, of an 8-bit channel at `shift`; -1 if not byte aligned.
int BytePosition(int shift, int bits, bool msbFirst)
{
    if (bits != 8 || shift % 8 != 0)
        return -1;
    return msbFirst ? 3 - shift / 8 : shift / 8;
}
} // namespace

PixelPacker::PixelPacker(const PixelLayout& layout) : m_layout(layout)
{
    DescribeMask(layout.redMask, m_red.shift, m_red.bits);
    DescribeMask(layout.greenMask, m_green.shift, m_green.bits);
    DescribeMask(layout.blueMask, m_blue.shift, m_blue.bits);
    const int bpp = layout.bitsPerPixel;
    m_supported = (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) && m_red.bits > 0 &&
                  m_green.bits > 0 && m_blue.bits > 0;
    if (bpp == 32)
    {
        const bool msb = layout.mostSignificantByteFirst;
        m_fastRed = BytePosition(m_red.shift, m_red.bits, msb);
        m_fastGreen = BytePosition(m_green.shift, m_green.bits, msb);
        m_fastBlue = BytePosition(m_blue.shift, m_blue.bits, msb);
    }
}

std::uint32_t PixelPacker::Place(const Channel& c, std::uint8_t value) const
{
    // Narrow channels keep the top bits; wide ones (10-bit) repeat the top bits in the low end
    // so that 255 becomes the channel's full value.
    std::uint32_t v = value;
    if (c.bits < 8)
        v >>= 8 - c.bits;
    else if (c.bits <= 16)
        v = v << (c.bits - 8) | v >> (16 - c.bits);
    else
        v <<= c.bits - 8;
    return v << c.shift;
}

std::uint32_t PixelPacker::Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
{
    return Place(m_red, red) | Place(m_green, green) | Place(m_blue, blue);
}

void PixelPacker::PackRow(const std::uint8_t* rgb, int count, std::uint8_t* out) const
{
    if (m_fastRed >= 0 && m_fastGreen >= 0 && m_fastBlue >= 0)
    {
        // Build each pixel as a word and store it whole.
        const int redShift = WordShift(m_fastRed);
        const int greenShift = WordShift(m_fastGreen);
        const int blueShift = WordShift(m_fastBlue);
        for (int i = 0; i < count; ++i, rgb += 3, out += 4)
        {
            const std::uint32_t pixel = std::uint32_t{rgb[0]} << redShift |
                                        std::uint32_t{rgb[1]} << greenShift |
                                        std::uint32_t{rgb[2]} << blueShift;
            std::memcpy(out, &pixel, sizeof pixel);
        }
        return;
    }
    const int bytes = m_layout.bitsPerPixel / 8;
    for (int i = 0; i < count; ++i, rgb += 3, out += bytes)
    {
        const std::uint32_t pixel = Pixel(rgb[0], rgb[1], rgb[2]);
        for (int b = 0; b < bytes; ++b)
        {
            const int shift = m_layout.mostSignificantByteFirst ? 8 * (bytes - 1 - b) : 8 * b;
            out[b] = static_cast<std::uint8_t>(pixel >> shift);
        }
    }
}
