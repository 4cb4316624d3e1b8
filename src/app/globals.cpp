/*
 * Defines the state the program's parts share, with the values that hold until stored settings and
 * command line are read.
 */
#include "app/globals.h"

#include <wx/utils.h>

wxString LastFolder = wxGetHomeDir();
int LastNumber = -1;
bool StartWithNewPic = false;
bool IncludeSubDirs = false;
bool AllowJpg = false;
long TimerSeconds = 0;
wxString AppTitle = wxT("Zelk");

wxFileConfig* Settings = nullptr;
wxCmdLineParser Options;

MyFrame* MainFrame = nullptr;
wxStatusBar* StatusBar = nullptr;
wxStaticText* FolderLabel = nullptr;

bool TimerRunning = false;
int SecondsTotal = 0;
int SecondsLeft = 0;
int SecondsElapsed = 0;
