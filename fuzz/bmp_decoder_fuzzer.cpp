// Feeds any bytes, as a file, to the program's BMP path: the check's probe and the streaming
// decode must judge a file the same way, deliver each wanted row once at the size the header
// gives, stay inside the file, and never allocate what a forged header claims.
#include "core/platform/pictures/bmp_decoder.h"
#include "core/platform/pictures/picture_probe.h"
#include "core/platform/pictures/picture_stream.h"
#include "memory_file.h"

#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Wants every row, or (decided by the input's length) only some, as a cover crop does, so that
// the decoder's skipping of unwanted rows and bands is exercised as well.
class RowChecker : public RgbRowReceiver
{
  public:
    explicit RowChecker(std::size_t size) : m_every(size % 2 == 0), m_phase(size % 3) {}

    void Start(int width, int height) override
    {
        Check(!m_started && width > 0 && height > 0);
        m_started = true;
        m_width = width;
        m_height = height;
    }
    bool Wants(int y) const override { return m_every || y % 3 != m_phase; }
    void Take(int y, const std::uint8_t* rgb) override
    {
        Check(m_started && y > m_lastRow && y < m_height && Wants(y));
        m_lastRow = y;
        // Every byte of the row is readable and initialised.
        unsigned sum = 0;
        for (int i = 0; i < m_width * 3; ++i)
            sum += rgb[i];
        m_checksum += sum;
        ++m_rows;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int LastRow() const { return m_lastRow; }
    int Rows() const { return m_rows; }

  private:
    bool m_every;
    int m_phase;
    bool m_started = false;
    int m_width = 0;
    int m_height = 0;
    int m_lastRow = -1;
    int m_rows = 0;
    unsigned m_checksum = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const UniqueFd file = MemoryFile(data, size);
    const PictureProbe probe = ProbePicture(file.Get());
    if (probe.format != PictureFormat::Bmp)
        return 0;
    RowChecker rows(size);
    const DecodeResult decoded = StreamPicture(file.Get(), 0, 0, rows);
    Check(probe.ok == decoded.ok); // the check and the decode judge a file the same way
    if (!probe.ok)
        return 0;
    Check(rows.Width() == probe.width && rows.Height() == probe.height);
    int wanted = 0;
    for (int y = 0; y < rows.Height(); ++y)
        wanted += rows.Wants(y);
    Check(rows.Rows() == wanted);
    // Pixel rows must come from inside the file.
    BmpLayout layout;
    Check(ParseBmpLayout(data, size, size, layout).ok && layout.dataEnd <= size);
    return 0;
}
