#pragma once

#include "core/platform/wallpaper_result.h"

#include <string>

/// Checks that `path` names a picture a desktop can show, before any backend sees it:
/// missing (or a dangling link) -> 2, a directory -> 21, not readable -> that errno,
/// not a regular file or not a decodable BMP or JPEG -> 0. Never blocks on FIFOs or devices.
WallpaperResult CheckPictureFile(const std::string& path);
