/*
 * Tells BMP from JPEG by the first bytes of a file and either checks the headers or decodes the
 * whole picture. ProbePicture() works on a descriptor the caller keeps, while DecodePictureFile()
 * opens and closes the file itself. Both pass errors on as text, and an empty text means success.
 */
#include "core/platform/picture_decoder.h"

#include "core/platform/bmp_decoder.h"
#include "core/platform/file_read.h"
#include "core/platform/jpeg_decoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The BMP decoder works on memory; read only the part the headers say holds pixels.
DecodeResult DecodeBmpFile(int fd)
{
    struct stat st;
    // The real file size goes to the header parser along with the header bytes.
    if (fstat(fd, &st) != 0)
        return DecodeResult::Failure(SystemError("fstat"));
    std::uint8_t head[kBmpHeaderBytes];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
        return DecodeResult::Failure(SystemError("read"));
    BmpLayout layout;
    // `headSize` may be below kBmpHeaderBytes for a tiny file, so the parser is told how many
    // bytes are valid.
    std::string error = ParseBmpLayout(head, static_cast<std::size_t>(headSize),
                                       static_cast<std::uint64_t>(st.st_size), layout);
    if (!error.empty())
        return DecodeResult::Failure(error);
    // Reading starts at offset 0 again, headers included, because DecodeBmp() gets one buffer that
    // begins with them.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(layout.dataEnd));
    const ssize_t got = ReadAt(fd, data.data(), data.size(), 0);
    if (got < 0)
        return DecodeResult::Failure(SystemError("read"));
    // Passes the count really read, not the buffer size, as the file may have shrunk since
    // fstat().
    return DecodeBmp(data.data(), static_cast<std::size_t>(got));
}
} // namespace

PictureProbe ProbePicture(int fd)
{
    PictureProbe probe;
    std::uint8_t head[kBmpHeaderBytes];
    const ssize_t headSize = ReadAt(fd, head, sizeof head, 0);
    if (headSize < 0)
    {
        probe.error = SystemError("read");
        return probe;
    }
    // Caught before sniffing to give a clearer message than "neither a BMP nor a JPEG file".
    if (headSize == 0)
    {
        probe.error = "the file is empty";
        return probe;
    }
    probe.format = SniffPictureFormat(head, static_cast<std::size_t>(headSize));
    if (probe.format == PictureFormat::Bmp)
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
        {
            probe.error = SystemError("fstat");
            return probe;
        }
        BmpLayout layout;
        // Size and error are both copied without a branch; whether the size counts is decided by
        // `ok` at the end.
        probe.error = ParseBmpLayout(head, static_cast<std::size_t>(headSize),
                                     static_cast<std::uint64_t>(st.st_size), layout);
        probe.width = layout.width;
        probe.height = layout.height;
    }
    else if (probe.format == PictureFormat::Jpeg)
    {
        // stdio takes its own descriptor so that closing it leaves the caller's open.
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // On success the stream owns `copy` and closes it. If fdopen() fails, the descriptor still
        // belongs to this function and is closed below.
        FilePtr file(copy >= 0 ? fdopen(copy, "rb") : nullptr);
        if (!file)
        {
            if (copy >= 0)
                close(copy);
            probe.error = SystemError("fdopen");
            return probe;
        }
        // A duplicated descriptor shares its offset with the original, so this moves the caller's
        // position as well.
        std::rewind(file.get());
        JpegHeader header = ReadJpegHeader(file.get());
        probe.error = header.error;
        probe.width = header.width;
        probe.height = header.height;
        if (header.ok && !IsSanePictureSize(header.width, header.height))
            probe.error = "JPEG size " + std::to_string(header.width) + "x" +
                          std::to_string(header.height) + " is out of range";
    }
    else
    {
        probe.error = "neither a BMP nor a JPEG file";
    }
    // Success is derived from the error text alone, so a new failure path must set `error` or it
    // would pass as a good picture.
    probe.ok = probe.error.empty();
    return probe;
}

DecodeResult DecodePictureFile(const std::string& path, int coverWidth, int coverHeight)
{
    // The "e" opens the file with close-on-exec, so child processes do not inherit it.
    FilePtr file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return DecodeResult::Failure(SystemError("open"));
    std::uint8_t head[3];
    const ssize_t headSize = ReadAt(fileno(file.get()), head, sizeof head, 0);
    if (headSize < 0)
        return DecodeResult::Failure(SystemError("read"));
    // An empty file arrives here with size 0; only ProbePicture() has a message of its own for it.
    switch (SniffPictureFormat(head, static_cast<std::size_t>(headSize)))
    {
    case PictureFormat::Jpeg:
        return DecodeJpeg(file.get(), coverWidth, coverHeight);
    case PictureFormat::Bmp:
        return DecodeBmpFile(fileno(file.get()));
    case PictureFormat::Unknown:
        break;
    }
    return DecodeResult::Failure("neither a BMP nor a JPEG file");
}
