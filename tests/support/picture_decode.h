#pragma once
// The program's own decode path for tests: pictures held in memory are handed to it as an
// open file, as the check hands it the picture file it opened.

#include "core/platform/pictures/picture_stream.h"
#include "core/platform/pictures/rgb_image.h"
#include "core/platform/system/posix_owners.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace test_pictures
{
/// Keeps every row: the whole picture, for checks of single pixels.
class RgbImageCollector : public RgbRowReceiver
{
  public:
    explicit RgbImageCollector(RgbImage& image) : m_image(image) {}

    void Start(int width, int height) override
    {
        m_image.width = width;
        m_image.height = height;
        m_image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    }
    void SetFullSize(int width, int height, int eighths) override
    {
        fullWidth = width;
        fullHeight = height;
        fullEighths = eighths;
    }
    bool Wants(int) const override { return true; }
    void Take(int y, const std::uint8_t* rgb) override
    {
        std::copy(rgb, rgb + static_cast<std::size_t>(m_image.width) * 3, m_image.Row(y));
    }

    // What SetFullSize said: the picture's own size and the decode scale; 0 if not called.
    int fullWidth = 0;
    int fullHeight = 0;
    int fullEighths = 0;

  private:
    RgbImage& m_image;
};

/// An open anonymous file holding `bytes`; -1 when the system refuses one.
inline UniqueFd MemoryFile(const std::vector<std::uint8_t>& bytes)
{
    UniqueFd file(memfd_create("zelk-test-picture", MFD_CLOEXEC));
    std::size_t done = 0;
    while (file.IsOpen() && done < bytes.size())
    {
        const ssize_t n = write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return UniqueFd();
        done += static_cast<std::size_t>(n);
    }
    return file;
}

/// Streams the picture file at `path` through the program's decoder.
inline std::string StreamPath(const std::string& path, int coverWidth, int coverHeight,
                              RgbRowReceiver& receiver)
{
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen())
        return "cannot open " + path;
    return StreamPicture(file.Get(), coverWidth, coverHeight, receiver).error;
}

/// A whole decoded picture, or why it could not be decoded.
struct Decoded
{
    bool ok = false;
    RgbImage image;
    std::string error;
    int fullWidth = 0; // the size and scale the decoder named before the rows (SetFullSize)
    int fullHeight = 0;
    int fullEighths = 0;
};

/// Decodes the picture file at `path` through the program's decoder, keeping every row.
inline Decoded DecodePath(const std::string& path, int coverWidth = 0, int coverHeight = 0)
{
    Decoded result;
    RgbImageCollector collector(result.image);
    result.error = StreamPath(path, coverWidth, coverHeight, collector);
    result.ok = result.error.empty();
    return result;
}

/// Decodes a picture held in memory through the program's decoder, keeping every row.
inline Decoded Decode(const std::vector<std::uint8_t>& bytes, int coverWidth = 0,
                      int coverHeight = 0)
{
    Decoded result;
    UniqueFd file = MemoryFile(bytes);
    if (!file.IsOpen())
    {
        result.error = "memfd_create failed";
        return result;
    }
    RgbImageCollector collector(result.image);
    const DecodeResult decoded = StreamPicture(file.Get(), coverWidth, coverHeight, collector);
    result.ok = decoded.ok;
    result.error = decoded.error;
    result.fullWidth = collector.fullWidth;
    result.fullHeight = collector.fullHeight;
    result.fullEighths = collector.fullEighths;
    return result;
}
} // namespace test_pictures
