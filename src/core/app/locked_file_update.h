#pragma once

// Changing a small file that several processes share, such as the settings file two running
// instances write: one change at a time, each built on the file's current content, and the file
// replaced atomically, so that a reader finds the old or the new content, never none or a part.

#include <functional>
#include <optional>
#include <string>

struct [[nodiscard]] FileUpdateResult
{
    bool ok = false;
    std::string detail; // on failure: the operation, the file and the reason
};

/// Makes the file's new content from its current one ("" when there is no file yet), or gives
/// up with nullopt, which leaves the file as it is.
using FileEdit = std::function<std::optional<std::string>(const std::string& current)>;

/// Changes the file at `path` through `edit`:
/// - under an exclusive flock on a private lock file beside it (".NAME.lock", mode 0600), so
///   that another update of the same file (from this or another process) waits for this one and
///   then sees its result, and nobody else, whoever may read the file, can hold the updates up;
/// - by writing the new content to a temporary file beside it, syncing it, renaming it over the
///   old name and syncing the folder: the old file is never removed first;
/// - keeping the file's permission bits (and its owner, where allowed); a new file gets 0600;
/// - through a symbolic link to the regular file it names, keeping the link, where each link on
///   the way belongs to this process's user or to the file's owner;
/// - removing the temporary files that earlier updates, killed half-way, left beside it.
/// Refuses, leaving everything as it was: a file without any write permission bit (the user
/// made it read-only, which root would otherwise override), anything but a regular file (a
/// directory, a device, a FIFO), a link that names nothing, a link of another user, and a file
/// `edit` cannot read whole. A failure leaves no temporary file behind.
FileUpdateResult UpdateFileLocked(const std::string& path, const FileEdit& edit);

/// The moments of an update at which a test can act: another update holds the lock (reported
/// at each try), the current content was read under the lock, the temporary file is complete,
/// and the new file is in place (the lock still held).
enum class FileUpdateStep
{
    LockBusy,
    Read,
    TempWritten,
    Replaced,
};
using FileUpdateStepHook = std::function<void(FileUpdateStep)>;

/// For tests only: calls `hook` at each step of every later update; an empty hook ends that.
void SetFileUpdateStepHook(FileUpdateStepHook hook);
