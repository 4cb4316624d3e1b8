#pragma once
// Hands a fuzz input to the program's decoders as they get a picture: an open file, read with
// pread. An anonymous memory file holds the bytes.

#include "core/platform/system/posix_owners.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

inline UniqueFd MemoryFile(const std::uint8_t* data, std::size_t size)
{
    UniqueFd file(memfd_create("zelk-fuzz", MFD_CLOEXEC));
    std::size_t done = 0;
    while (file.IsOpen() && done < size)
    {
        const ssize_t n = write(file.Get(), data + done, size - done);
        if (n <= 0)
            std::abort(); // the harness, not the code under test, failed
        done += static_cast<std::size_t>(n);
    }
    if (!file.IsOpen())
        std::abort();
    return file;
}
