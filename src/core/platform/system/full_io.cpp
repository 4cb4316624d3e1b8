/*
 * Moves bytes with plain system calls in loops that end only when the whole count is done, the
 * data ends or a real error comes. WriteAll sends each piece through WriteSome, and ReadWholeFile
 * opens a file and hands it to ReadAll.
 */
#include "core/platform/system/full_io.h"

#include "core/platform/system/posix_owners.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
ssize_t WriteSome(int fd, const char* data, std::size_t size)
{
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    // Pipes and regular files refuse send with ENOTSOCK, so only they fall back to write, where
    // MSG_NOSIGNAL does not apply.
    if (sent < 0 && errno == ENOTSOCK)
        return write(fd, data, size);
    return sent;
}
} // namespace

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = WriteSome(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadExactly(int fd, char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // End of data leaves errno untouched; clearing it keeps a stale value from looking like a
        // failed read.
        if (n == 0)
            errno = 0;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes)
{
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string ReadWholeFile(const std::string& name, int dir)
{
    std::string bytes;
    const UniqueFd fd(openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC));
    // Partial content is dropped, so a caller cannot tell a failed read from an empty file.
    if (fd.IsOpen() && !ReadAll(fd.Get(), bytes))
        return {};
    return bytes;
}
