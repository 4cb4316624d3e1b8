#include "core/platform/picture_check.h"

#include "core/platform/picture_decoder.h"
#include "core/platform/posix_owners.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
WallpaperResult Fail(int code, const char* operation, const std::string& path,
                     const std::string& reason)
{
    return WallpaperResult::Failure(code, std::string(operation) + " " + path + ": " + reason);
}
} // namespace

WallpaperResult CheckPictureFile(const std::string& path)
{
    // stat follows links, so a dangling link reports ENOENT like a missing file.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        const int err = errno;
        const int code = (err == ENOENT || err == ENOTDIR) ? 2 : err;
        return Fail(code, "stat", path, std::strerror(err));
    }
    if (S_ISDIR(st.st_mode))
        return Fail(EISDIR, "check picture", path, "is a directory");
    // A FIFO or device could block an open() or read() forever; never touch one.
    if (!S_ISREG(st.st_mode))
        return Fail(0, "check picture", path, "is not a regular file");
    if (access(path.c_str(), R_OK) != 0)
    {
        const int err = errno;
        return Fail(err, "access", path, std::strerror(err));
    }
    if (st.st_size == 0)
        return Fail(0, "check picture", path, "the file is empty");

    // O_NONBLOCK: the file may have been swapped for a FIFO since stat().
    UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
    {
        const int err = errno;
        return Fail(err, "open", path, std::strerror(err));
    }
    struct stat opened;
    if (fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return Fail(0, "check picture", path, "is not a regular file");

    PictureProbe probe = ProbePicture(file.Get());
    if (!probe.ok)
        return Fail(0, "check picture", path, probe.error);
    return WallpaperResult::Success();
}
