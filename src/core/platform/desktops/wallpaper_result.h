#pragma once

#include <string>
#include <utility>
#include <vector>

/// Why setting the wallpaper failed, as the failure box says it in one line. The sentences are
/// the program's own texts (failure_reason_text.h); `%1`, `%2` in them stand for the result's
/// reason arguments.
enum class FailureReason
{
    NotGiven, // no sentence of its own: the box shows the code's meaning only
    PictureMissing,
    PictureNotPermitted,
    PictureIsFolder,
    PictureNotReadable,
    PictureCannotOpen,    // %1: the system's error text
    WallpaperNotSet,      // the backend gave no reason of its own
    DesktopNotServed,     // %1: the desktop
    NoGraphicalSession,   // %1: what was found instead
    ServiceNotAvailable,  // %1: the desktop, %2: its service
    ServicesNotAvailable, // %1: the desktop, %2: its services
    ServiceNotOnBus,      // %1: the service
    WallpaperRefused,     // %1: the program that refused, %2: its words
    CommandFailed,        // %1: the command, %2: how it ended
    ProgramNotStarted,    // %1: the program, %2: why
    KeyNeedsUtf8,         // %1: the setting's key
    NoFileUri,            // %1: why
    SchemaMissing,        // %1: the schema
    SettingsInMemoryOnly,
    DconfModuleMissing,
    SettingNotKept, // %1: the setting's key
    SettingLocked,  // %1: the setting's key
    BudgiePathNotShown,
    NoSessionBusForDconf,
    DconfNoAnswer,     // %1: the time limit in seconds
    DesktopNotRunning, // %1: the file manager
    PlasmaNoAnswer,    // %1: the time limit in seconds
    PlasmaNoDesktop,
    PlasmaNotConfirmed,
    PcmanfmNoAnswer, // %1: the time limit in seconds
    PcmanfmOtherMonitorsLater,
    PcmanfmQtModeNotKept,
    PcmanfmNeedsUtf8,
    PcmanfmSettingsNotWritten, // %1: why
    SwayLineBreak,
    SwaySocketUnreachable, // %1: why
    SwayNoAnswer,
    SwaybgEndedAtOnce,
    SwaybgCoveredByCompositor,
    X11Unreachable, // %1: the display
    X11DrawFailed,
    XfceNoBackdrops,
    XfconfError, // %1: xfconfd's words
};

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
    FailureReason reason = FailureReason::NotGiven; // for the failure box
    std::vector<std::string> reasonArguments;       // the blanks of the reason's sentence

    static WallpaperResult Success() { return {true, 0, {}, FailureReason::NotGiven, {}}; }
    static WallpaperResult Failure(int code, std::string detail,
                                   FailureReason reason = FailureReason::NotGiven,
                                   std::vector<std::string> reasonArguments = {})
    {
        return {false, code, std::move(detail), reason, std::move(reasonArguments)};
    }
};
