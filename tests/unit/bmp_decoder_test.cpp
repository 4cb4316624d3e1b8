/*
 * Builds small BMP files in memory and checks that decoding them gives back the exact pixels, or a
 * refusal when the file is damaged. MakeBmp turns a BmpCase into bytes, and its pixels come from
 * the same PatternColour formula that the test later uses as the expected result. The refusal
 * tests start from a well-formed file and then overwrite header fields or cut bytes off, so the
 * offsets they use depend on the order in which MakeBmp writes the header.
 */
#include "support/picture_decode.h"
#include "support/test_pictures.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using test_pictures::Rgb;

namespace
{
// Channels are only 0 or 255, which 5 and 6 bit fields hold without loss, so the decoded pixels
// can be compared exactly.
const Rgb kColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// A pattern that differs in every row and column, so flips and shifts show.
Rgb PatternColour(int x, int y, int colourCount)
{
    return kColours[(x * 3 + y) % colourCount];
}

// These values go into the compression field as they are. MakeBmp is never asked for kRle8; a
// damage case patches it in.
enum Compression : std::uint32_t
{
    kRgb = 0,
    kRle8 = 1,
    kBitfields = 3
};

struct BmpCase
{
    const char* name;
    int headerSize;
    int bitsPerPixel;
    std::uint32_t compression;
    bool topDown;
    std::uint32_t masks[3]; // only written for bit fields
};

// Scales each channel to the width of its mask, rounding to nearest, and moves it into place. For
// mask 0x07E0 the shift is 5 and max is 63, so 255 becomes (255 * 63 + 127) / 255 = 63, stored as
// 0x07E0. A mask must not be zero, or the search for its lowest bit would not end properly, and
// its bits must be contiguous for max to be right.
std::uint32_t PackMasked(const Rgb& c, const std::uint32_t masks[3])
{
    std::uint32_t pixel = 0;
    const std::uint8_t values[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
    {
        int shift = 0;
        while (((masks[i] >> shift) & 1) == 0)
            ++shift;
        const std::uint32_t max = masks[i] >> shift;
        pixel |= ((values[i] * max + 127) / 255) << shift;
    }
    return pixel;
}

// Writes a BMP the way the case describes, independently of the decoder.
std::vector<std::uint8_t> MakeBmp(const BmpCase& c, int width, int height)
{
    using test_pictures::PutLe;
    const int bpp = c.bitsPerPixel;
    const int colourCount = bpp == 1 ? 2 : 4;
    const bool palette = bpp <= 8;
    const bool core = c.headerSize == 12;
    // Rows are padded to a multiple of four bytes: 7 pixels of 24 bits are 168 bits, which gives
    // 24 bytes for 21 bytes of colour.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bpp + 31) / 32) * 4;
    // Only the 40-byte header is followed by separate masks; the longer headers hold them at their
    // bytes 40 to 51, so counting them here too would shift the pixel offset.
    const std::uint32_t maskBytes = c.compression == kBitfields && c.headerSize == 40 ? 12 : 0;
    const std::uint32_t paletteBytes = palette ? (core ? 3u : 4u) << bpp : 0;
    const std::uint32_t offset = 14 + c.headerSize + maskBytes + paletteBytes;

    std::vector<std::uint8_t> out = {'B', 'M'};
    PutLe(out, offset + stride * height, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, static_cast<std::uint32_t>(c.headerSize), 4);
    if (core)
    {
        PutLe(out, static_cast<std::uint32_t>(width), 2);
        PutLe(out, static_cast<std::uint32_t>(height), 2);
        PutLe(out, 1, 2);
        PutLe(out, static_cast<std::uint32_t>(bpp), 2);
    }
    else
    {
        PutLe(out, static_cast<std::uint32_t>(width), 4);
        // A negative height marks rows stored from the top; the cast keeps its two's complement
        // bits.
        PutLe(out, static_cast<std::uint32_t>(c.topDown ? -height : height), 4);
        PutLe(out, 1, 2);
        PutLe(out, static_cast<std::uint32_t>(bpp), 2);
        PutLe(out, c.compression, 4);
        PutLe(out, stride * height, 4);
        PutLe(out, 2835, 4);
        PutLe(out, 2835, 4);
        PutLe(out, 0, 4); // colours used: all 2^bpp
        PutLe(out, 0, 4);
        // Later headers carry the masks (and more) inside; zeros are fine for the rest.
        for (int i = 40; i < c.headerSize; i += 4)
            PutLe(out, i < 52 && c.compression == kBitfields ? c.masks[(i - 40) / 4] : 0, 4);
        if (maskBytes)
            for (int i = 0; i < 3; ++i)
                PutLe(out, c.masks[i], 4);
    }
    // The file holds all 2^bpp entries. Those beyond the pattern get a colour the pattern lacks,
    // so a wrongly read index that lands there shows up.
    for (int i = 0; palette && i < (1 << bpp); ++i)
    {
        const Rgb colour = i < colourCount ? kColours[i] : Rgb{9, 9, 9};
        out.push_back(colour.b);
        out.push_back(colour.g);
        out.push_back(colour.r);
        if (!core)
            out.push_back(0);
    }
    const std::uint32_t default555[3] = {0x7C00, 0x03E0, 0x001F};
    const std::uint32_t default888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    const std::uint32_t* masks =
        c.compression == kBitfields ? c.masks : (bpp == 16 ? default555 : default888);
    for (int i = 0; i < height; ++i)
    {
        // Without topDown the last picture row comes first in the file: with height 3, file row 0
        // holds y = 2.
        const int y = c.topDown ? i : height - 1 - i;
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x)
        {
            const Rgb colour = PatternColour(x, y, colourCount);
            const int index = (x * 3 + y) % colourCount;
            // Leftmost pixels take the highest bits of a byte. At 4 bits, x = 0 is shifted by 4
            // and x = 1 by 0, so both share byte 0; the OR keeps the earlier pixel.
            if (palette)
                row[x * bpp / 8] |= static_cast<std::uint8_t>(index << (8 - bpp - (x * bpp) % 8));
            else if (bpp == 24)
            {
                row[x * 3] = colour.b;
                row[x * 3 + 1] = colour.g;
                row[x * 3 + 2] = colour.r;
            }
            else
            {
                const std::uint32_t pixel = PackMasked(colour, masks);
                for (int b = 0; b < bpp / 8; ++b)
                    row[x * bpp / 8 + b] = static_cast<std::uint8_t>(pixel >> (8 * b));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

const BmpCase kBmpCases[] = {
    {"1-bit palette", 40, 1, kRgb, false, {}},
    {"4-bit palette", 40, 4, kRgb, false, {}},
    {"8-bit palette", 40, 8, kRgb, false, {}},
    {"8-bit palette, top-down", 40, 8, kRgb, true, {}},
    {"8-bit palette, OS/2 core header", 12, 8, kRgb, false, {}},
    {"16-bit 5-5-5", 40, 16, kRgb, false, {}},
    {"16-bit 5-6-5 bit fields", 40, 16, kBitfields, false, {0xF800, 0x07E0, 0x001F}},
    {"16-bit 5-6-5 bit fields, V5 header", 124, 16, kBitfields, true, {0xF800, 0x07E0, 0x001F}},
    {"24-bit", 40, 24, kRgb, false, {}},
    {"24-bit, top-down", 40, 24, kRgb, true, {}},
    {"24-bit, V4 header", 108, 24, kRgb, false, {}},
    {"32-bit", 40, 32, kRgb, false, {}},
    {"32-bit bit fields, swapped channels", 40, 32, kBitfields, false, {0xFF, 0xFF00, 0xFF0000}},
    {"32-bit bit fields, 52-byte header", 52, 32, kBitfields, true, {0xFF00, 0xFF0000, 0xFF000000}},
    {"32-bit bit fields, 56-byte header", 56, 32, kBitfields, false, {0xFF0000, 0xFF00, 0xFF}},
};

TEST(BmpDecoder, DecodesEveryDepthAndOrientationPixelForPixel)
{
    // Odd width: rows need padding in every depth below 32 bits.
    constexpr int kWidth = 7;
    constexpr int kHeight = 3;
    for (const BmpCase& c : kBmpCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = MakeBmp(c, kWidth, kHeight);
        const test_pictures::Decoded result = test_pictures::Decode(file);
        // The size must match before any pixel is read, since the loops below index the image by
        // the expected width and height.
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(kWidth, result.image.width);
        ASSERT_EQ(kHeight, result.image.height);
        const int colourCount = c.bitsPerPixel == 1 ? 2 : 4;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const std::uint8_t* p = result.image.Row(y) + x * 3;
                const Rgb want = PatternColour(x, y, colourCount);
                EXPECT_EQ(want, (Rgb{p[0], p[1], p[2]})) << "at " << x << "," << y;
            }
    }
}

struct BadBmpCase
{
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

// Overwrites four bytes in place, lowest byte first; the file must already reach at + 3.
void SetLe32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(BmpDecoder, RefusesDamagedOrAbsurdFiles)
{
    // Offsets from the start of the file: 10 pixel offset, 14 header size, 18 width, 22 height, 26
    // planes, 30 compression. The undamaged file has 54 header bytes and four rows of 28, 166 in
    // all. Cutting 5 bytes therefore removes one byte of padding and four of colour, and an offset
    // of 20 points inside the header.
    const BadBmpCase kCases[] = {
        {"pixel offset past the end", [](auto& f) { SetLe32(f, 10, 0x7FFFFFF0); }},
        {"pixel offset into the header", [](auto& f) { SetLe32(f, 10, 20); }},
        {"pixel data cut short", [](auto& f) { f.resize(f.size() - 5); }},
        {"header cut short", [](auto& f) { f.resize(30); }},
        {"60000 x 60000", [](auto& f) { SetLe32(f, 18, 60000), SetLe32(f, 22, 60000); }},
        {"zero width", [](auto& f) { SetLe32(f, 18, 0); }},
        {"most negative height", [](auto& f) { SetLe32(f, 22, 0x80000000u); }},
        {"RLE compression", [](auto& f) { SetLe32(f, 30, kRle8); }},
        {"unknown header size", [](auto& f) { SetLe32(f, 14, 64); }},
        {"bit fields on 24 bits", [](auto& f) { SetLe32(f, 30, kBitfields); }},
        {"two planes", [](auto& f) { f[26] = 2; }},
    };
    const BmpCase plain = {"24-bit", 40, 24, kRgb, false, {}};
    for (const BadBmpCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = MakeBmp(plain, 9, 4);
        c.damage(file);
        const test_pictures::Decoded result = test_pictures::Decode(file);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(BmpDecoder, EveryTruncationFailsCleanly)
{
    // The full file has 1078 bytes before the pixels and four rows of 8, 1110 in all. It must
    // decode first, so that the failures below can only come from the cut. Lengths 1107 to 1109
    // lack nothing but padding of the last row and must fail as well.
    const BmpCase palette = {"8-bit", 40, 8, kRgb, false, {}};
    const std::vector<std::uint8_t> whole = MakeBmp(palette, 5, 4);
    ASSERT_TRUE(test_pictures::Decode(whole).ok);
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        // A file of exactly `length` bytes.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
        EXPECT_FALSE(test_pictures::Decode(cut).ok) << "length " << length;
    }
}
} // namespace
