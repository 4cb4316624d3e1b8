// The JPEG path of a change: decode at the reduced scale chosen for the monitor, then cover
// the monitor and convert each row into the screen's pixel format.
//
// Input: 2 bytes monitor width, 2 bytes monitor height (both 1..512), 1 byte pixel layout,
// then the JPEG file.
#include "core/platform/cover_geometry.h"
#include "core/platform/cover_scaler.h"
#include "core/platform/jpeg_decoder.h"
#include "core/platform/pixel_packer.h"

#include <cstdlib>
#include <vector>

namespace
{
// Layouts of the visuals X servers use: 24/32-bit in both byte orders, 16-bit 5-6-5, packed
// 24-bit and 30-bit deep colour.
const PixelLayout kLayouts[] = {
    {0xFF0000, 0x00FF00, 0x0000FF, 32, false},
    {0xFF0000, 0x00FF00, 0x0000FF, 32, true},
    {0xF800, 0x07E0, 0x001F, 16, false},
    {0xFF0000, 0x00FF00, 0x0000FF, 24, false},
    {0x3FF00000, 0x000FFC00, 0x000003FF, 32, false},
};
constexpr std::size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const int monitorWidth = 1 + ((data[0] | data[1] << 8) % 512);
    const int monitorHeight = 1 + ((data[2] | data[3] << 8) % 512);
    const PixelLayout& layout = kLayouts[data[4] % kLayoutCount];
    data += 5;
    size -= 5;

    const DecodeResult decoded = DecodeJpeg(data, size, monitorWidth, monitorHeight);
    if (!decoded.ok)
        return 0;
    const RgbImage& picture = decoded.image;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        std::abort();

    const PixelPacker packer(layout);
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    std::vector<std::uint8_t> screen(static_cast<std::size_t>(monitorWidth) * monitorHeight *
                                     bytesPerPixel);
    int nextRow = 0;
    ScaleCrop(picture, CoverCrop(picture.width, picture.height, monitorWidth, monitorHeight),
              monitorWidth, monitorHeight,
              [&](int y, const std::uint8_t* rgb)
              {
                  if (y != nextRow++)
                      std::abort(); // rows arrive once each, top first
                  packer.PackRow(rgb, monitorWidth,
                                 screen.data() +
                                     static_cast<std::size_t>(y) * monitorWidth * bytesPerPixel);
              });
    if (nextRow != monitorHeight)
        std::abort(); // every row of the monitor is drawn
    return 0;
}
