#include "core/app/locked_file_update.h"

#include "core/platform/system/full_io.h"
#include "core/platform/system/posix_owners.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
// How often the name may be replaced under us (by other updates finishing first) before we give
// up; each of them holds the lock for one small write only.
constexpr int kMaxAttempts = 100;
// How long an update waits for another one to finish: long enough for two syncs on a slow
// disk, and bounded, since a process stopped while it holds the lock must not freeze us for
// ever (the save then fails with its warning).
constexpr std::chrono::seconds kLockPatience{10};
constexpr std::chrono::milliseconds kLockPoll{5};

FileUpdateStepHook& StepHook()
{
    static FileUpdateStepHook hook;
    return hook;
}

void Reached(FileUpdateStep step)
{
    if (StepHook())
        StepHook()(step);
}

/// "operation file: reason" from the current errno.
FileUpdateResult Failure(const std::string& operation, const std::string& file)
{
    return {false, operation + " " + file + ": " + std::strerror(errno)};
}

FileUpdateResult Failure(const std::string& operation, const std::string& file,
                         const std::string& reason)
{
    return {false, operation + " " + file + ": " + reason};
}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Removes the temporary file on every way out but the one that renamed it into place.
class TempFileRemover
{
  public:
    explicit TempFileRemover(std::string path) : m_path(std::move(path)) {}
    ~TempFileRemover()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TempFileRemover(const TempFileRemover&) = delete;
    TempFileRemover& operator=(const TempFileRemover&) = delete;

    void Keep() { m_path.clear(); }

  private:
    std::string m_path;
};

FileUpdateResult SyncFolder(const std::string& folder)
{
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.IsOpen())
        return Failure("cannot open the folder", folder);
    // EINVAL: the file system has nothing to sync for a folder.
    if (fsync(dir.Get()) != 0 && errno != EINVAL)
        return Failure("cannot sync the folder", folder);
    return {true, {}};
}

/// Gives the file open at `fd` the owner and group of `old`, as far as we may: root saving a
/// user's file must not leave it owned by root; others can at most keep the group.
void KeepOwner(int fd, const struct stat& old)
{
    if (old.st_uid == geteuid() && old.st_gid == getegid())
        return;
    if (fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    // Where even this fails, the file becomes ours, as any editor's save makes it.
    [[maybe_unused]] const int groupKept = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

enum class Placement
{
    Replace,    // rename over the existing file
    CreateAnew, // only if there is still no file of that name
};

struct Replacement
{
    FileUpdateResult result;
    bool nameTaken = false; // CreateAnew found a file there: start again with its content
};

/// Puts a file with `content` at `target`, atomically: a temporary file beside it, synced, then
/// renamed into place, then the folder synced. `old` is the file replaced (its mode and owner
/// are kept), or nullptr for a new file.
Replacement PutInPlace(const std::string& target, const std::string& content,
                       const struct stat* old, Placement placement)
{
    const std::string folder = FolderOf(target);
    // Hidden, and with a name that says whose it is should a killed process leave it behind.
    std::string temp = folder + "/." + NameOf(target) + ".XXXXXX";
    UniqueFd out(mkostemp(temp.data(), O_CLOEXEC)); // mode 0600
    if (!out.IsOpen())
        return {Failure("cannot create a temporary file in", folder)};
    TempFileRemover remover(temp);

    if (old)
    {
        KeepOwner(out.Get(), *old);
        // After the owner, since changing it clears the set-id bits.
        if (fchmod(out.Get(), old->st_mode & 07777) != 0)
            return {Failure("cannot set the mode of", temp)};
    }
    if (!WriteAll(out.Get(), content))
        return {Failure("cannot write", temp)};
    if (fsync(out.Get()) != 0)
        return {Failure("cannot sync", temp)};
    if (close(out.Release()) != 0)
        return {Failure("cannot close", temp)};
    Reached(FileUpdateStep::TempWritten);

    if (placement == Placement::Replace)
    {
        if (rename(temp.c_str(), target.c_str()) != 0)
            return {Failure("cannot rename " + temp + " to", target)};
        remover.Keep();
    }
    else if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        remover.Keep();
    else
    {
        if (errno == EEXIST)
            return {{false, {}}, true};
        if (errno != EINVAL && errno != ENOSYS)
            return {Failure("cannot rename " + temp + " to", target)};
        // A file system without RENAME_NOREPLACE (NFS): a hard link is just as exclusive. The
        // remover then takes the temporary name away, and the file stays under the new one.
        if (link(temp.c_str(), target.c_str()) != 0)
        {
            if (errno == EEXIST)
                return {{false, {}}, true};
            return {Failure("cannot link " + temp + " to", target)};
        }
    }
    Reached(FileUpdateStep::Replaced);
    return {SyncFolder(folder)};
}

/// Waits, for a bounded time, until this process holds the exclusive lock on `fd`.
FileUpdateResult LockExclusively(int fd, const std::string& file)
{
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        // No locks on this file system (NFS without its lock service): go on unlocked. The
        // replacement stays atomic; only two updates at the same moment could lose one.
        if (errno == ENOLCK || errno == EOPNOTSUPP)
            return {true, {}};
        if (errno != EWOULDBLOCK)
            return Failure("cannot lock", file);
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure("gave up waiting for the lock on", file, "another process holds it");
        Reached(FileUpdateStep::LockBusy);
        std::this_thread::sleep_for(kLockPoll);
    }
    return {true, {}};
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Where an update of `path` writes: `path` itself, or, when it is a symbolic link, the file the
/// link names. A link is the user's own doing (nobody else can write into their folder), often
/// to a copy kept elsewhere (a dotfile manager); replacing the link by a file would silently cut
/// that copy off.
struct Target
{
    FileUpdateResult problem; // ok when the target was found
    std::string path;
    bool exists = false;
};

Target FindTarget(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
    {
        if (errno == ENOENT)
            return {{true, {}}, path, false};
        return {Failure("cannot look at", path), path, false};
    }
    if (!S_ISLNK(st.st_mode))
        return {{true, {}}, path, true};
    // A link that names nothing is refused rather than followed: creating a file wherever a
    // link points is how links are abused.
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return {Failure("cannot follow the link", path), path, false};
    return {{true, {}}, resolved.get(), true};
}

/// Opens the existing regular file `file` for the update. Never opens anything else: opening a
/// device can have effects of its own. `vanished`: the name was removed or became a link since
/// we looked, so look again.
FileUpdateResult OpenRegularFile(const std::string& file, UniqueFd& fd, struct stat& st,
                                 bool& vanished)
{
    vanished = false;
    if (stat(file.c_str(), &st) != 0)
    {
        vanished = errno == ENOENT;
        return Failure("cannot look at", file);
    }
    if (!S_ISREG(st.st_mode))
        return Failure("refused to replace", file, "not a regular file");
    // Read and write: NFS grants an exclusive flock only on a file open for writing. Not
    // following a link: `file` is none, unless it was replaced by one since we looked.
    fd.Reset(open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen())
    {
        vanished = errno == ENOENT || errno == ELOOP;
        return Failure("cannot open", file);
    }
    if (fstat(fd.Get(), &st) != 0)
        return Failure("cannot look at", file);
    if (!S_ISREG(st.st_mode))
        return Failure("refused to replace", file, "not a regular file");
    // Root may write any file; a file without write permission is the user's choice all the same.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Failure("refused to replace", file, "it is read-only");
    return {true, {}};
}
} // namespace

FileUpdateResult UpdateFileLocked(const std::string& path, const FileEdit& edit)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt)
    {
        const Target target = FindTarget(path);
        if (!target.problem.ok)
            return target.problem;

        if (!target.exists)
        {
            // Nothing to lock yet: of two updates creating the file, one finds the name taken
            // and starts again, with the other's file.
            const std::optional<std::string> content = edit(std::string());
            if (!content)
                return Failure("cannot make the content of", path, "the edit gave up");
            Replacement created = PutInPlace(path, *content, nullptr, Placement::CreateAnew);
            if (created.nameTaken)
                continue;
            return created.result;
        }

        UniqueFd fd;
        struct stat held;
        bool vanished = false;
        FileUpdateResult opened = OpenRegularFile(target.path, fd, held, vanished);
        if (vanished)
            continue;
        if (!opened.ok)
            return opened;
        FileUpdateResult locked = LockExclusively(fd.Get(), target.path);
        if (!locked.ok)
            return locked;
        // While we waited, the update holding the lock may have put a new file in place: the
        // lock on the old one then protects nothing, so lock the new one.
        struct stat named;
        if (lstat(target.path.c_str(), &named) != 0 || !SameFile(named, held))
            continue;

        std::string current;
        if (!ReadAll(fd.Get(), current))
            return Failure("cannot read", target.path);
        Reached(FileUpdateStep::Read);
        const std::optional<std::string> content = edit(current);
        if (!content)
            return Failure("cannot make the new content of", target.path,
                           "its current content cannot be read back");
        // The lock ends with `fd`, once the new file is in place.
        return PutInPlace(target.path, *content, &held, Placement::Replace).result;
    }
    return Failure("gave up updating", path, "it was replaced too often while we waited");
}

void SetFileUpdateStepHook(FileUpdateStepHook hook)
{
    StepHook() = std::move(hook);
}
