#pragma once

// Small helpers for reading picture files: a complete positioned read and an errno message.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

/// Reads up to `size` bytes from `offset`, retrying short reads and interruptions; returns the
/// count (less only at the end of the file), or -1 with errno set.
inline ssize_t ReadAt(int fd, std::uint8_t* buf, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = pread(fd, buf + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

/// "what: " and the text of the current errno.
inline std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}
