#pragma once

#include <string>

/// Outcome of setting the desktop wallpaper.
/// `code` is what the user sees after "Fehler Nummer: " and is meaningful only when ok is false:
/// 2 = the picture file does not exist, another errno = the picture file could not be used for
/// that reason, 0 = any other failure (no desktop to talk to, the desktop refused, undecodable
/// picture). Never carries the errno of anything but the picture file itself.
struct [[nodiscard]] WallpaperResult
{
    bool ok = false;
    int code = 0;
    std::string detail; // for standard error: the operation, its object and what went wrong
    std::string reason; // one line for the failure box, German where it is the program's own

    static WallpaperResult Success() { return {true, 0, {}, {}}; }
    static WallpaperResult Failure(int code, std::string detail, std::string reason = {})
    {
        return {false, code, std::move(detail), std::move(reason)};
    }
};
