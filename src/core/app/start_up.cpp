#include "core/app/start_up.h"

#include "core/app/change_wallpaper.h"
#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/settings.h"
#include "core/engine/native_path.h"
#include "core/engine/picture_choice.h"

#include <cstdlib>
#include <wx/fileconf.h>

void BeginRun()
{
    std::srand(SeedFromCurrentTime());
    Settings = OpenSettings().release();
    ReadSettings();
    DeclareOptions(Options);
}

void TakeFolderOption(bool store)
{
    wxString folder;
    if (!Options.Found(wxT("f"), &folder))
        return;
    if (!NativeFolderExists(folder))
    {
        ShowMessageBox(wxT("Der angegebene Ordner existiert nicht!"), wxT("Zelk Error"),
                       wxOK | wxICON_ERROR);
        return;
    }
    if (store)
        SaveLastFolder(folder);
    else
        LastFolder = folder;
}

int RunExitSwitch()
{
    TakeFolderOption(false);
    if (ChangeAtStartWanted() && !TryChangeWallpaper(kRandomPicture, wxEmptyString))
        return 1;
    return 0;
}

void EndRun()
{
    // Writes nothing: every value went to the file when it was stored, and what the object
    // still holds from the start may be older than what another instance stored since.
    FinishBackgroundSaves();
    delete Settings;
    Settings = nullptr;
}
