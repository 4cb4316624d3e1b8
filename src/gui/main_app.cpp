#include "gui/main_app.h"

#include "core/app/change_wallpaper.h"
#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/settings.h"
#include "core/app/start_up.h"
#include "core/engine/picture_choice.h"
#include "gui/gui_start.h"
#include "gui/main_frame.h"
#include "gui/quit.h"

#include <wx/event.h>
#include <wx/image.h>

bool MyApp::OnInit()
{
    if (!BeginGuiRun(*this))
        return true;
    // Another instance stopped while it holds the settings lock would freeze the window.
    SaveSettingsInBackground();

    wxInitAllImageHandlers();
    // No window here handles idle or update-UI events. Sent to all of them, they would make up
    // most of the work the program does for each tick of its countdown while it sits hidden.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);

    m_frame = CreateMainWindow();
    TakeFolderOption(true);
    if (ChangeAtStartWanted())
        ChangeWallpaper(kRandomPicture, wxEmptyString);

    if (!Options.Found(wxT("m")))
        m_frame->Show(true);
    else
        m_frame->StartHidden();
    return true;
}

int MyApp::OnExit()
{
    StopEndingOnQuitSignals();
    EndRun();
    return wxApp::OnExit();
}
