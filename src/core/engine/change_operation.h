#pragma once

#include "core/engine/random_source.h"
#include "core/platform/desktops/wallpaper_service.h"

#include <string>

/// What one change is asked to do. Paths are in their native byte form.
struct ChangeRequest
{
    std::string folder;
    bool includeSubDirs = false;
    bool allowJpg = true;
    int number = -3;
    std::string fileName; // read only for number -2
    int lastNumber = -2;
};

enum class ChangeStatus
{
    FolderNotOpened,
    NoPictures,
    ApplyFailed,
    Applied
};

struct [[nodiscard]] ChangeOutcome
{
    ChangeStatus status = ChangeStatus::FolderNotOpened;
    std::string path; // the picture chosen (ApplyFailed, Applied)
    int number = 0;   // its index in the list
    int count = 0;    // the number of pictures listed
    int errorCode = 0;
    std::string detail; // why the wallpaper call failed, for standard error
    std::string reason; // the same in one line for the box, German where it is our own text
};

/// Lists the folder afresh, chooses the picture and applies it through `setWallpaper`.
/// Shows nothing and changes no shared state; the caller reports and records the outcome.
ChangeOutcome RunChange(const ChangeRequest& request, RandomSource& random,
                        const WallpaperSetter& setWallpaper);
