#pragma once

#include "core/platform/desktops/wallpaper_result.h"
#include "core/platform/system/posix_owners.h"

#include <string>

/// Checks that `path` names a picture a desktop can show, before any backend sees it:
/// missing (or a dangling link) -> 2, a directory -> 21, not readable -> that errno,
/// not a regular file or not a decodable BMP or JPEG -> 0. The name is opened once, and what
/// is checked is the open file: on success `picture` holds it (read-only, non-blocking), so
/// that whoever reads the picture reads the file that was checked, whatever the name has come
/// to name since. Never blocks on FIFOs and never opens a device.
WallpaperResult CheckPictureFile(const std::string& path, UniqueFd& picture);

/// For a backend that hands the desktop the picture's name, which the desktop opens later:
/// whether the name still reaches a regular file, looked at without opening it. Removed since
/// the check -> 2, as a picture missing at the check; anything but a regular file -> 0.
WallpaperResult CheckPictureStillNamed(const std::string& path);
