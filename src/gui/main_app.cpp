#include "gui/main_app.h"

#include "core/toolkit_seam.h"
#include "gui/main_frame.h"
#include "gui/quit.h"
#include "gui/toolkit_boxes.h"
#include "gui/toolkit_environment.h"

#include <cstdio>
#include <cstdlib>
#include <wx/event.h>
#include <wx/image.h>

bool MyApp::OnInit()
{
    RestoreToolkitEnvironment();
    TrackModalDialogs();
    UseToolkitMessageBoxes();
    // SIGTERM, SIGINT and SIGHUP end the program the normal way from here on, also while the
    // first box (the usage text) is open: the windows close, the loop ends and the settings
    // object is written and deleted in OnExit.
    EndOnQuitSignals();

    // The settings object needs the toolkit running to find the home directory, so it is
    // created here rather than at static initialisation.
    BeginRun();
    Options.SetCmdLine(argc, argv);
    // The usage text and the parser's errors reach the user in a message box, not on a
    // terminal the user may not have.
    SetAppDisplayName(wxT("Zelk"));
    delete wxMessageOutput::Set(new UsageMessageOutput);
    Options.Parse(true);
    // Asked to end while the usage box was open: no window and no change any more.
    if (QuitRequested())
        return true;

    TakeCommandLineValues();

    wxInitAllImageHandlers();
    // No window here handles idle or update-UI events. Sent to all of them, they would make up
    // most of the work the program does for each tick of its countdown while it sits hidden.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);

    // Here only when the exit switch needs its boxes shown from the start (its -f folder is
    // missing); otherwise the program ran it without the toolkit.
    if (Options.Found(wxT("e")))
    {
        m_exitSwitchStatus = RunExitSwitch();
        RequestQuit();
        return true;
    }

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
    // With the exit switch no window was ever made, and the toolkit's cleanup would load the
    // whole GTK theme only to disconnect from it: about 20 ms, half of the switch's run time.
    // The settings are written by now, so leave at once, with the switch's status.
    if (Options.Found(wxT("e")))
    {
        std::fflush(nullptr);
        std::_Exit(m_exitSwitchStatus);
    }
    return wxApp::OnExit();
}
