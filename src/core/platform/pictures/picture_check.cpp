#include "core/platform/pictures/picture_check.h"

#include "core/platform/pictures/picture_probe.h"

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

// A missing file (or folder on the way) is code 2, any other failure its errno.
WallpaperResult FailWithErrno(int err, const char* operation, const std::string& path)
{
    const int code = (err == ENOENT || err == ENOTDIR) ? 2 : err;
    return Fail(code, operation, path, std::strerror(err));
}
} // namespace

WallpaperResult CheckPictureFile(const std::string& path, UniqueFd& picture)
{
    // A look at the name first, so that a device or FIFO is refused without being opened:
    // opening a FIFO blocks, and opening a device may do something (a tape rewinds). stat
    // follows links, so a dangling link reports ENOENT like a missing file.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return FailWithErrno(errno, "stat", path);
    if (S_ISDIR(st.st_mode))
        return Fail(EISDIR, "check picture", path, "is a directory");
    if (!S_ISREG(st.st_mode))
        return Fail(0, "check picture", path, "is not a regular file");

    // The one open of the name; from here on only the open file counts. The name may have
    // been swapped since stat: O_NONBLOCK keeps a FIFO's open from blocking, O_NOCTTY keeps a
    // terminal from becoming ours.
    UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen())
        return FailWithErrno(errno, "open", path);
    struct stat opened;
    if (fstat(file.Get(), &opened) != 0)
        return FailWithErrno(errno, "fstat", path);
    if (S_ISDIR(opened.st_mode))
        return Fail(EISDIR, "check picture", path, "is a directory");
    if (!S_ISREG(opened.st_mode))
        return Fail(0, "check picture", path, "is not a regular file");
    if (opened.st_size == 0)
        return Fail(0, "check picture", path, "the file is empty");

    PictureProbe probe = ProbePicture(file.Get());
    if (!probe.ok)
        return Fail(0, "check picture", path, probe.error);
    picture = std::move(file);
    return WallpaperResult::Success();
}

WallpaperResult CheckPictureStillNamed(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return FailWithErrno(errno, "stat", path);
    if (!S_ISREG(st.st_mode))
        return Fail(0, "check picture", path, "is no longer a regular file");
    return WallpaperResult::Success();
}
