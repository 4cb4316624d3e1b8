#include "core/app/locked_file_update.h"

#include "core/platform/system/full_io.h"
#include "core/platform/system/posix_owners.h"

#include <cctype>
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
#include <vector>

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
    // Held until the temporary file has its final name: a later update removes one that nobody
    // holds, left by a save that was killed (RemoveStaleTemporaries).
    UniqueFd claim(dup(out.Get()));
    if (claim.IsOpen())
        flock(claim.Get(), LOCK_EX | LOCK_NB);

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

/// Waits, for a bounded time, until this process holds the exclusive lock on `fd`. `held`:
/// whether it does (false where the file system has no locks).
FileUpdateResult LockExclusively(int fd, const std::string& file, bool& held)
{
    held = false;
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
    held = true;
    return {true, {}};
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Where an update of `path` writes: `path` itself, or, when it is a symbolic link, the file the
/// link names. A link the user made (often to a copy kept elsewhere, by a dotfile manager) is
/// followed: replacing it by a file would silently cut that copy off. A link made by someone
/// else is not: run with another user's home (sudo -E, an inherited HOME), that user's link to
/// a file of ours would have us rewrite that file for them.
struct Target
{
    FileUpdateResult problem; // ok when the target was found
    std::string path;
    bool exists = false;
    uid_t owner = 0; // of the existing target
};

/// The owners of the links from `path` to the file it finally names, and that file's status;
/// false (errno set) where a link names nothing or the chain does not end.
bool FollowLinks(const std::string& path, std::vector<uid_t>& linkOwners, struct stat& file)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop)
    {
        if (lstat(current.c_str(), &file) != 0)
            return false;
        if (!S_ISLNK(file.st_mode))
            return true;
        linkOwners.push_back(file.st_uid);
        std::string next(static_cast<std::size_t>(file.st_size > 0 ? file.st_size : 4096) + 1,
                         '\0');
        const ssize_t n = readlink(current.c_str(), next.data(), next.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) >= next.size())
        {
            errno = ENAMETOOLONG; // the link grew while we read it
            return false;
        }
        next.resize(static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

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
        return {{true, {}}, path, true, st.st_uid};
    // A link that names nothing is refused rather than followed: creating a file wherever a
    // link points is how links are abused.
    std::vector<uid_t> linkOwners;
    struct stat file;
    if (!FollowLinks(path, linkOwners, file))
        return {Failure("cannot follow the link", path), path, false};
    // Stricter than the kernel's rule for links in sticky folders: each link must be ours or
    // belong to the owner of the file it leads to.
    for (uid_t owner : linkOwners)
    {
        if (owner != geteuid() && owner != file.st_uid)
            return {Failure("refused to follow the link", path,
                            "it belongs to another user than this process or the file it names"),
                    path, false};
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return {Failure("cannot follow the link", path), path, false};
    return {{true, {}}, resolved.get(), true, file.st_uid};
}

/// The lock that orders the updates of `target`: a file of its own beside it, readable and
/// writable by its owner only. Locking the target itself would let anyone who may read it (a
/// flock needs no more) hold every save up; and the target is replaced by each update, while
/// this file stays.
FileUpdateResult OpenLockFile(const Target& target, UniqueFd& fd, std::string& lockPath)
{
    lockPath = FolderOf(target.path) + "/." + NameOf(target.path) + ".lock";
    fd.Reset(open(lockPath.c_str(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd.IsOpen())
        return Failure("cannot open the lock file", lockPath);
    struct stat st;
    if (fstat(fd.Get(), &st) != 0)
        return Failure("cannot look at", lockPath);
    if (!S_ISREG(st.st_mode))
        return Failure("refused to use the lock file", lockPath, "not a regular file");
    const bool ours = st.st_uid == geteuid();
    if (!ours && !(target.exists && st.st_uid == target.owner))
        return Failure("refused to use the lock file", lockPath, "it belongs to another user");
    if (ours && (st.st_mode & 077) != 0 && fchmod(fd.Get(), 0600) != 0)
        return Failure("cannot make private", lockPath);
    return {true, {}};
}

/// Whether `name` is one of the temporary names PutInPlace gives files for `target`.
bool IsTemporaryName(const std::string& name, const std::string& targetName)
{
    const std::string prefix = "." + targetName + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
    {
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

/// Removes the temporary files of earlier updates of `target` that no update holds any more
/// (their save was killed); only ours, or those of the target's owner, which root's saves
/// leave. Called under the lock, so no update of this program is between creating one and
/// claiming it.
void RemoveStaleTemporaries(const Target& target)
{
    const std::string folder = FolderOf(target.path);
    const std::string targetName = NameOf(target.path);
    const DirPtr dir(opendir(folder.c_str()));
    if (!dir)
        return;
    const int dirFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get()))
    {
        if (!IsTemporaryName(entry->d_name, targetName))
            continue;
        UniqueFd fd(openat(dirFd, entry->d_name,
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened;
        struct stat named;
        if (!fd.IsOpen() || fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        if (opened.st_uid != geteuid() && !(target.exists && opened.st_uid == target.owner))
            continue;
        if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue; // a live update holds it
        if (fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named))
            unlinkat(dirFd, entry->d_name, 0);
    }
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
        const Target found = FindTarget(path);
        if (!found.problem.ok)
            return found.problem;
        if (found.exists)
        {
            // What would be refused under the lock is refused before a lock file is made.
            UniqueFd probe;
            struct stat st;
            bool vanished = false;
            FileUpdateResult usable = OpenRegularFile(found.path, probe, st, vanished);
            if (vanished)
                continue;
            if (!usable.ok)
                return usable;
        }
        UniqueFd lock;
        std::string lockPath;
        FileUpdateResult opened = OpenLockFile(found, lock, lockPath);
        if (!opened.ok)
            return opened;
        bool held = false;
        FileUpdateResult locked = LockExclusively(lock.Get(), lockPath, held);
        if (!locked.ok)
            return locked;
        // While we waited, the name may have come to lead elsewhere.
        const Target target = FindTarget(path);
        if (!target.problem.ok)
            return target.problem;
        if (target.path != found.path)
            continue;
        if (held)
            RemoveStaleTemporaries(target);

        if (!target.exists)
        {
            // Another program may create the file meanwhile: then start again, with its file.
            const std::optional<std::string> content = edit(std::string());
            if (!content)
                return Failure("cannot make the content of", path, "the edit gave up");
            Replacement created = PutInPlace(path, *content, nullptr, Placement::CreateAnew);
            if (created.nameTaken)
                continue;
            return created.result;
        }

        UniqueFd fd;
        struct stat current;
        bool vanished = false;
        FileUpdateResult readable = OpenRegularFile(target.path, fd, current, vanished);
        if (vanished)
            continue;
        if (!readable.ok)
            return readable;

        std::string bytes;
        if (!ReadAll(fd.Get(), bytes))
            return Failure("cannot read", target.path);
        Reached(FileUpdateStep::Read);
        const std::optional<std::string> content = edit(bytes);
        if (!content)
            return Failure("cannot make the new content of", target.path,
                           "its current content cannot be read back whole");
        // The lock ends with `lock`, once the new file is in place.
        return PutInPlace(target.path, *content, &current, Placement::Replace).result;
    }
    return Failure("gave up updating", path, "it was replaced too often while we waited");
}

void SetFileUpdateStepHook(FileUpdateStepHook hook)
{
    StepHook() = std::move(hook);
}
