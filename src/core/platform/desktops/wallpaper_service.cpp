#include "core/platform/desktops/wallpaper_service.h"

#include "core/platform/desktops/desktop_detection.h"
#include "core/platform/desktops/process_scan.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/pictures/picture_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// Relative to the working folder; left as it is where that cannot be found.
std::string MakeAbsolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The box's reason for a picture the check refused; the code alone is only a number there.
FailureReason PictureReason(int code, std::vector<std::string>& arguments)
{
    switch (code)
    {
    case 2:
        return FailureReason::PictureMissing;
    case EACCES:
        return FailureReason::PictureNotPermitted;
    case EISDIR:
        return FailureReason::PictureIsFolder;
    case 0:
        return FailureReason::PictureNotReadable;
    default:
        arguments = {std::strerror(code)};
        return FailureReason::PictureCannotOpen;
    }
}
} // namespace

WallpaperResult SetDesktopWallpaper(const std::string& path)
{
    const std::string absolute = MakeAbsolute(path);
    UniqueFd picture;
    WallpaperResult check = CheckPictureFile(absolute, picture);
    if (!check.ok)
    {
        if (check.reason == FailureReason::NotGiven)
            check.reason = PictureReason(check.code, check.reasonArguments);
        return check;
    }

    // The environment is read at every change: it differs between a start from a menu and one
    // from a terminal, and the desktop's processes may have come or gone.
    const SessionEnvironment env = ReadSessionEnvironment();
    const ProcessScan processes = ScanUserProcesses();
    const DesktopDetection detected = DetectDesktop(env, processes);
    if (detected.candidates.empty())
        return WallpaperResult::Failure(0, "cannot set the wallpaper on " + detected.desktop,
                                        detected.unsupported ? FailureReason::DesktopNotServed
                                                             : FailureReason::NoGraphicalSession,
                                        {detected.label});

    std::string tried, services;
    int unavailable = 0;
    for (BackendKind kind : detected.candidates)
    {
        const BackendRow& row = BackendOf(kind);
        std::unique_ptr<WallpaperBackend> backend = row.make(env, processes);
        if (!backend->Available())
        {
            tried += (tried.empty() ? "" : ", ") + std::string(row.name);
            services += (services.empty() ? "" : " und ") + std::string(row.service);
            ++unavailable;
            continue;
        }
        WallpaperResult result = backend->ApplyChecked(absolute, picture.Get());
        if (!result.ok && !result.detail.empty())
            result.detail = std::string(row.name) + ": " + result.detail;
        // The picture may have gone since the check; a backend says why in its own words.
        if (!result.ok && result.reason == FailureReason::NotGiven)
            result.reason = result.code != 0 ? PictureReason(result.code, result.reasonArguments)
                                             : FailureReason::WallpaperNotSet;
        return result;
    }
    return WallpaperResult::Failure(0,
                                    detected.desktop + " detected, but its wallpaper service " +
                                        "is not available (tried " + tried + ")",
                                    unavailable > 1 ? FailureReason::ServicesNotAvailable
                                                    : FailureReason::ServiceNotAvailable,
                                    {detected.label, services});
}

WallpaperSetter& ActiveWallpaperSetter()
{
    static WallpaperSetter setter = SetDesktopWallpaper;
    return setter;
}
