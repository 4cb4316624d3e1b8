#pragma once

#include "core/platform/desktops/wallpaper_result.h"

#include <functional>
#include <string>

/// Stand-in for the system's "set desktop wallpaper" call: checks the picture file, finds the
/// mechanism of the running desktop and applies the picture with it. `path` is the native
/// (byte) form of the file name and may be relative.
WallpaperResult SetDesktopWallpaper(const std::string& path);

/// The function the change operation calls to set the wallpaper. Defaults to
/// SetDesktopWallpaper; tests replace it to observe or fail the call.
using WallpaperSetter = std::function<WallpaperResult(const std::string& path)>;
WallpaperSetter& ActiveWallpaperSetter();
