#pragma once

// Reads and writes that finish: short counts and interruptions are retried, so a caller sees
// only "all of it" or an error.

#include <cstddef>
#include <fcntl.h>
#include <string>

/// Writes `size` bytes from `data`. On a socket a peer that has gone is an error (EPIPE), not
/// a SIGPIPE that would end the program. False with errno set on failure.
[[nodiscard]] bool WriteAll(int fd, const char* data, std::size_t size);
[[nodiscard]] inline bool WriteAll(int fd, const std::string& bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size());
}

/// Reads exactly `size` bytes into `data`. False with errno set on failure, or with errno 0
/// where the data ended first.
[[nodiscard]] bool ReadExactly(int fd, char* data, std::size_t size);

/// Appends everything from the current position to the end to `bytes`. False with errno set
/// on failure; what was read before it stays in `bytes`.
[[nodiscard]] bool ReadAll(int fd, std::string& bytes);

/// The content of the file `name` (relative to the folder `dir` is open on, or to the working
/// folder); empty when it cannot be opened or read. Plain system calls, for small files read
/// often (/proc) as well as for settings files.
std::string ReadWholeFile(const std::string& name, int dir = AT_FDCWD);
