#pragma once

// The program's shared state. Everything here is used on the GUI thread only.

#include <wx/cmdline.h>
#include <wx/string.h>

class wxFileConfig;

// The picture folder. Written by OnInit (-f) and the folder and file dialogs; stored as
// "Last/LastFolder".
extern wxString LastFolder;
// Index of the picture applied last, -2 after a start without a stored number. Written only by
// ChangeWallpaper after a successful change; stored as "Last/LastNumber".
extern int LastNumber;
// The two stored options of the "&Datei" menu. IncludeSubDirs is also set for one run by -s.
extern bool StartWithNewPic;
extern bool IncludeSubDirs;
// Whether JPEG pictures are listed and offered. Set by OnInit.
extern bool AllowJpg;
// Seconds given with -t, 0 otherwise. Set by OnInit, cleared when the user stops the timer.
extern long TimerSeconds;
// "Zelk", then "Zelk << name >>" after each successful change. Frame title and tray tooltip.
extern wxString AppTitle;

// The settings object. Created at the start of OnInit and deleted in OnExit; null outside.
extern wxFileConfig* Settings;
// The command-line parser, kept for the help command and the exit switch.
extern wxCmdLineParser Options;
