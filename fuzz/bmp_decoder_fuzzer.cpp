// Feeds any bytes to the BMP reader: the header parse and the full decode must agree, stay
// inside the buffer and never allocate more than the file's own pixel data implies.
#include "core/platform/bmp_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BmpLayout layout;
    const std::string error = ParseBmpLayout(data, size, size, layout);
    const DecodeResult result = DecodeBmp(data, size);
    if (result.ok != error.empty())
        std::abort(); // the decoder and the probe must judge a file the same way
    if (!result.ok)
        return 0;
    const RgbImage& image = result.image;
    if (image.width != layout.width || image.height != layout.height ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        std::abort();
    // Pixel rows must come from inside the file.
    if (layout.dataEnd > size)
        std::abort();
    return 0;
}
