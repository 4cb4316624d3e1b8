#pragma once

// The program's shared state. Everything here is used on the GUI thread only.

#include <wx/cmdline.h>
#include <wx/string.h>

class wxFileConfig;

// The picture folder. Written at start (the stored value, then -f: TakeFolderOption) and by
// SaveLastFolder (the folder and file dialogs); stored as "Last/LastFolder".
extern wxString LastFolder;
// Index of the picture applied last, -2 after a start without a stored number. Written only by
// ChangeWallpaper after a successful change; stored as "Last/LastNumber".
extern int LastNumber;
// The two stored options of the "&Datei" menu. IncludeSubDirs is also set for one run by -s.
extern bool StartWithNewPic;
extern bool IncludeSubDirs;
// Whether JPEG pictures are listed and offered. Set at start (TakeCommandLineValues).
extern bool AllowJpg;
// Seconds given with -t, 0 otherwise. Set at start (TakeCommandLineValues), cleared when the
// user stops the timer.
extern long TimerSeconds;
// "Zelk", then "Zelk << name >>" after each successful change. Frame title and tray tooltip.
extern wxString AppTitle;

// The settings object. Opened by BeginRun and closed by EndRun (start_up.h); null outside.
extern wxFileConfig* Settings;
// The command-line parser, kept for the help command and the exit switch.
extern wxCmdLineParser Options;

/// Puts the values above back to those of the program's start, as one process that runs the
/// program many times over needs (the GUI tests). Settings and Options are left to their owners.
void ResetGlobals();
