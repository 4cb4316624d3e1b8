#pragma once

#include "core/platform/desktops/wallpaper_result.h"

#include <string>

/// The failure box's line for `reason`, its blanks filled with `arguments` (UTF-8, except
/// where an argument holds a file name's own bytes); empty for FailureReason::NotGiven.
std::string FailureReasonText(FailureReason reason, const std::vector<std::string>& arguments);

/// The line for a failed result.
inline std::string FailureReasonText(const WallpaperResult& result)
{
    return FailureReasonText(result.reason, result.reasonArguments);
}
