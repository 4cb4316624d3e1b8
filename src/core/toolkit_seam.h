#pragma once

// The seam between the program and its toolkit part.
//
// The program (`zelk`, built from src/core and src/main.cpp) runs everything that needs no GUI
// toolkit. Its toolkit part (`zelk-gui.so`, built from src/gui) is a module the program loads
// only when it needs a window or a box. What crosses between the two is declared here and
// nowhere else:
// - the program calls the module's one entry, ZelkRunWithToolkit;
// - the module uses the program's named globals and the functions below, the only symbols
//   the program exports (both layers are compiled with hidden symbols by default).
// The toolkit part includes nothing else of the core. A core function it needs must be added
// here, and the file that defines it must include this header, or the module will not load.

#include "core/app/change_wallpaper.h"
#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/program_view.h"
#include "core/app/quit_signals.h"
#include "core/app/settings.h"
#include "core/app/start_up.h"
#include "core/engine/countdown.h"
#include "core/engine/number_text.h"
#include "core/engine/picture_choice.h"

#define ZELK_SEAM __attribute__((visibility("default")))

// The program -> its toolkit part. Runs the program through the toolkit (the main window, or
// only the boxes a window-less change kept) and returns the exit code.
// The arguments come as text, each taken from its bytes as file names are (native_path.h).
extern "C" ZELK_SEAM int ZelkRunWithToolkit(int argc, wchar_t** argv);

// The toolkit part -> the program.

// The named globals (globals.h).
ZELK_SEAM extern wxString LastFolder;
ZELK_SEAM extern int LastNumber;
ZELK_SEAM extern bool StartWithNewPic;
ZELK_SEAM extern bool IncludeSubDirs;
ZELK_SEAM extern bool AllowJpg;
ZELK_SEAM extern long TimerSeconds;
ZELK_SEAM extern wxString AppTitle;
ZELK_SEAM extern wxFileConfig* Settings;
ZELK_SEAM extern wxCmdLineParser Options;

// The steps of every run (start_up.h) and the command line's values (command_line.h).
ZELK_SEAM void BeginRun();
ZELK_SEAM void TakeFolderOption(bool store);
ZELK_SEAM int RunExitSwitch();
ZELK_SEAM void EndRun();
ZELK_SEAM void TakeCommandLineValues();
ZELK_SEAM bool ChangeAtStartWanted();

// The change operation and the view it reports to (change_wallpaper.h, program_view.h).
ZELK_SEAM void ChangeWallpaper(int number, wxString fileName);
ZELK_SEAM void ShowProgramIn(ProgramView* view);

// The settings store (settings.h).
ZELK_SEAM bool WriteSetting(const wxString& key, const wxString& value);
ZELK_SEAM bool WriteSetting(const wxString& key, long value);
ZELK_SEAM bool WriteSetting(const wxString& key, bool value);
ZELK_SEAM void SaveLastFolder(wxString folder);

// The message boxes (message_box.h): the module installs its shower and shows the kept ones.
ZELK_SEAM void ShowMessageBoxesWith(MessageBoxShower shower);
ZELK_SEAM void ShowMessageBox(const wxString& text, const wxString& caption, long style,
                              const wxString& extendedText);
ZELK_SEAM std::vector<MessageBoxRequest> TakeKeptMessageBoxes();
ZELK_SEAM bool HasKeptMessageBoxes();
ZELK_SEAM void PrintMessageBox(const MessageBoxRequest& box);

// The quit signals the module takes over from the program (quit_signals.h).
ZELK_SEAM extern const int kQuitSignals[kQuitSignalCount];
ZELK_SEAM void HoldQuitSignals(bool hold);
ZELK_SEAM void HandQuitSignalsTo(QuitSignalHandler handler);

// The countdown and the texts the window shows (countdown.h, number_text.h).
ZELK_SEAM wxString CountdownText(int secondsLeft);
ZELK_SEAM long long TimerIntervalMillis(long timerSeconds, int hours, int minutes);
ZELK_SEAM bool IsUsableInterval(long long millis);
ZELK_SEAM void AdvanceCountdown(int& elapsed, int& left, int total);
ZELK_SEAM wxString NumberToString(long long value);
