/*
 * Packs the same two pixels under several masks, pixel sizes and byte orders and compares every
 * byte, then checks that unwritable layouts are turned down. A layout holds the red, green and
 * blue masks, the bits per pixel and whether the most significant byte comes first. Supported() is
 * asked before PackRow writes anything.
 */
#include "core/platform/pictures/pixel_packer.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(PixelPacker, WritesEachVisualLayoutByteForByte)
{
    struct Case
    {
        const char* name;
        PixelLayout layout;
        std::vector<std::uint8_t> want; // for the pixels red-ish {255,128,1} then white
    };
    // The deep colour row starts with 1023 << 20 | 514 << 10 | 4 = 0x3FF80804, stored lowest byte
    // first.
    const Case kCases[] = {
        {"32-bit xRGB, LSB first (the usual X server)",
         {0xFF0000, 0xFF00, 0xFF, 32, false},
         {1, 128, 255, 0, 255, 255, 255, 0}},
        {"32-bit xRGB, MSB first",
         {0xFF0000, 0xFF00, 0xFF, 32, true},
         {0, 255, 128, 1, 0, 255, 255, 255}},
        {"32-bit xBGR, LSB first",
         {0xFF, 0xFF00, 0xFF0000, 32, false},
         {255, 128, 1, 0, 255, 255, 255, 0}},
        {"24-bit packed RGB, LSB first",
         {0xFF0000, 0xFF00, 0xFF, 24, false},
         {1, 128, 255, 255, 255, 255}},
        // 5-6-5: red 31, green 32, blue 0 = 0xFC00.
        {"16-bit 5-6-5, LSB first", {0xF800, 0x07E0, 0x001F, 16, false}, {0x00, 0xFC, 0xFF, 0xFF}},
        {"16-bit 5-6-5, MSB first", {0xF800, 0x07E0, 0x001F, 16, true}, {0xFC, 0x00, 0xFF, 0xFF}},
        // 10 bits a channel: 255 must become 1023, 128 becomes 514, 1 becomes 4.
        {"30-bit deep colour",
         {0x3FF00000, 0xFFC00, 0x3FF, 32, false},
         {0x04, 0x08, 0xF8, 0x3F, 0xFF, 0xFF, 0xFF, 0x3F}},
    };
    const std::uint8_t rgb[] = {255, 128, 1, 255, 255, 255};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const PixelPacker packer(c.layout);
        ASSERT_TRUE(packer.Supported());
        // The 0xAA fill exposes a byte that PackRow skips, such as the padding byte that must
        // become 0.
        std::vector<std::uint8_t> out(c.want.size(), 0xAA);
        packer.PackRow(rgb, 2, out.data());
        EXPECT_EQ(c.want, out);
    }
}

TEST(PixelPacker, RefusesLayoutsItCannotWrite)
{
    // In turn: 4 bits per pixel, a red mask with a gap that also shares bits 12 to 15 with green,
    // and no red mask.
    EXPECT_FALSE(PixelPacker({0xFF0000, 0xFF00, 0xFF, 4, false}).Supported());
    EXPECT_FALSE(PixelPacker({0xF0F000, 0xFF00, 0xFF, 32, false}).Supported());
    EXPECT_FALSE(PixelPacker({0, 0xFF00, 0xFF, 32, false}).Supported());
}
} // namespace
