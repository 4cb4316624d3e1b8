#include "app/main_app.h"

#include "app/change_wallpaper.h"
#include "app/command_line.h"
#include "app/globals.h"
#include "app/quit.h"
#include "app/settings.h"
#include "app/toolkit_boxes.h"
#include "app/toolkit_environment.h"
#include "engine/picture_choice.h"
#include "ui/main_frame.h"
#include "ui/main_layout.h"

#include <cstdio>
#include <cstdlib>
#include <wx/event.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

namespace
{
constexpr long kMainWindowStyle = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX;
} // namespace

bool MyApp::OnInit()
{
    RestoreToolkitEnvironment();
    std::srand(SeedFromCurrentTime());
    TrackModalDialogs();
    UseToolkitMessageBoxes();

    // The settings object needs the toolkit running to find the home directory, so it is
    // created here rather than at static initialisation.
    Settings = OpenSettings().release();
    ReadSettings();

    Options.SetCmdLine(argc, argv);
    DeclareOptions(Options);
    // The usage text and the parser's errors reach the user in a message box, not on a
    // terminal the user may not have.
    SetAppDisplayName(wxT("Zelk"));
    delete wxMessageOutput::Set(new wxMessageOutputMessageBox);
    Options.Parse(true);

    TakeCommandLineValues();

    wxInitAllImageHandlers();
    // No window here handles idle or update-UI events. Sent to all of them, they would make up
    // most of the work the program does for each tick of its countdown while it sits hidden.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // SIGTERM, SIGINT and SIGHUP end the program the normal way: the windows close, the loop
    // ends and the settings object is written and deleted in OnExit.
    EndOnQuitSignals(*this);

    const bool exitAtOnce = Options.Found(wxT("e"));
    if (!exitAtOnce)
        m_frame = new MyFrame(AppTitle, wxPoint(50, 50), wxSize(kDesignWidth, kDesignHeight),
                              kMainWindowStyle);

    wxString folder;
    if (Options.Found(wxT("f"), &folder))
    {
        if (wxDirExists(folder))
        {
            LastFolder = folder;
            if (!exitAtOnce)
                SaveLastFolder(LastFolder);
        }
        else
        {
            wxMessageBox(wxT("Der angegebene Ordner existiert nicht!"), wxT("Zelk Error"),
                         wxOK | wxICON_ERROR);
        }
    }

    if (ChangeAtStartWanted())
        ChangeWallpaper(kRandomPicture, wxEmptyString);

    if (exitAtOnce)
        RequestQuit();
    else if (!Options.Found(wxT("m")))
        m_frame->Show(true);
    else
        m_frame->StartHidden();
    return true;
}

int MyApp::OnExit()
{
    {
        // Every write was flushed at once and a failed one got our warning box. A flush that
        // fails again here (the settings file is a directory, say) must not open the toolkit's
        // error dialog on the way out, where nothing answers it and the exit hangs.
        wxLogNull quiet;
        delete Settings;
    }
    Settings = nullptr;
    // With the exit switch no window was ever made, and the toolkit's cleanup would load the
    // whole GTK theme only to disconnect from it: about 20 ms, half of the switch's run time.
    // The settings are written by now, so leave at once, with the code the loop ends with.
    if (Options.Found(wxT("e")))
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return wxApp::OnExit();
}
