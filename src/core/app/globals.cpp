/*
 * Defines the program's shared state and its reset. The starting values stand here twice, so a
 * changed default must be changed in ResetGlobals too.
 */
#include "core/app/globals.h"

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

void ResetGlobals()
{
    LastFolder = wxGetHomeDir();
    LastNumber = -1;
    StartWithNewPic = false;
    IncludeSubDirs = false;
    AllowJpg = false;
    TimerSeconds = 0;
    AppTitle = wxT("Zelk");
}
