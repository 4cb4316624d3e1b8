#pragma once

// Owners for the POSIX handles the program opens, so that every early return closes them.

#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <utility>

/// Owns a file descriptor; -1 means none.
class UniqueFd
{
  public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

    /// Gives the descriptor up without closing it.
    int Release() { return std::exchange(m_fd, -1); }

    /// Closes the descriptor held (if any) and holds `fd` instead.
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};
/// Owns an open directory stream.
using DirPtr = std::unique_ptr<DIR, DirCloser>;
