// The JPEG path of a change as the program runs it: the picture, as an open file, streams
// through the decoder at the reduced scale chosen for the monitor into the cover scaler, and
// each finished row is packed into the screen's pixel format; in a blue-green-red-unused
// layout the decoder's rows come in that layout and are scaled as they are, as the X root
// window does.
//
// Input: 2 bytes monitor width, 2 bytes monitor height (both 1..512), 1 byte pixel layout,
// then the picture file.
#include "core/platform/pictures/cover_scaler.h"
#include "core/platform/pictures/picture_stream.h"
#include "core/platform/pictures/pixel_packer.h"
#include "memory_file.h"

#include <cstdlib>
#include <cstring>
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

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// One monitor of the root window: the decoder's rows covered onto it and packed into its
// pixel format, as the X root backend draws them.
class Screen : public RgbRowReceiver
{
  public:
    Screen(int width, int height, const PixelLayout& layout)
        : m_width(width), m_height(height), m_packer(layout),
          m_bytesPerPixel(layout.bitsPerPixel / 8),
          m_pixels(static_cast<std::size_t>(width) * height * m_bytesPerPixel),
          m_scaler(width, height, [this](int y, const std::uint8_t* rgb) { Put(y, rgb); })
    {
    }

    void Start(int width, int height) override
    {
        Check(width > 0 && height > 0);
        m_scaler.SetBgrxOutput(m_packer.StoresBgrx());
        m_scaler.Start(width, height);
    }
    void SetFullSize(int width, int height, int eighths) override
    {
        m_scaler.SetFullSize(width, height, eighths);
    }
    bool Wants(int y) const override { return m_scaler.Wants(y); }
    void Take(int y, const std::uint8_t* rgb) override { m_scaler.Take(y, rgb); }
    bool TakesBgrx() const override { return m_scaler.TakesBgrx(); }
    void TakeBgrx(int y, const std::uint8_t* bgrx) override { m_scaler.TakeBgrx(y, bgrx); }

    bool Complete() const { return m_nextRow == m_height; }

  private:
    std::uint8_t* Row(int y)
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * m_width * m_bytesPerPixel;
    }
    void Put(int y, const std::uint8_t* pixels)
    {
        Check(y == m_nextRow++); // rows arrive once each, top first
        if (m_scaler.TakesBgrx())
            std::memcpy(Row(y), pixels, static_cast<std::size_t>(m_width) * 4);
        else
            m_packer.PackRow(pixels, m_width, Row(y));
    }

    int m_width;
    int m_height;
    PixelPacker m_packer;
    int m_bytesPerPixel;
    std::vector<std::uint8_t> m_pixels;
    CoverRowScaler m_scaler;
    int m_nextRow = 0;
};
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

    const UniqueFd file = MemoryFile(data, size);
    Screen screen(monitorWidth, monitorHeight, layout);
    const DecodeResult decoded = StreamPicture(file.Get(), monitorWidth, monitorHeight, screen);
    if (decoded.ok)
        Check(screen.Complete()); // every row of the monitor is drawn
    return 0;
}
