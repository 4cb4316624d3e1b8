#pragma once

#include <string>
#include <vector>

// Paths here are the native byte form of file names: a name that is not valid UTF-8 is kept
// byte for byte.

/// `folder` + "/" + `name`, without doubling a trailing slash ("/" + "a" gives "/a").
/// The picture list's entries and the name lookup are both formed with it.
std::string JoinPath(const std::string& folder, const std::string& name);

/// Whether `folder` can be opened as a directory.
bool FolderOpens(const std::string& folder);

/// The pictures of `folder`: every "*.jpg" (only when `allowJpg`), then every "*.bmp", with the
/// extension matched without regard to letter case. With `includeSubDirs`, each folder's
/// subfolders come (recursively) before its own files; names keep the order in which the file
/// system lists them. Names starting with a dot are hidden and skipped, files and folders alike.
/// The tree is read once; a directory reached again (through a symbolic link) is not walked
/// again. Unreadable subfolders are skipped.
std::vector<std::string> ListPictures(const std::string& folder, bool includeSubDirs,
                                      bool allowJpg);
