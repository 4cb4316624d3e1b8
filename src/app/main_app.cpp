#include "app/main_app.h"

#include "app/command_line.h"
#include "app/globals.h"
#include "app/quit.h"
#include "app/settings.h"
#include "engine/picture_choice.h"
#include "ui/change_wallpaper.h"
#include "ui/main_frame.h"
#include "ui/main_layout.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

namespace
{
constexpr long kMainWindowStyle = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX;

// SIGTERM, SIGINT and SIGHUP end the program the normal way: the windows close, the loop
// ends and the settings object is written and deleted in OnExit. The toolkit calls this from
// the running loop (also a message box's), not from the signal context.
// Regression: a signal while a message box was open destroyed the box's parent window under
// it, and the program crashed when the box closed.
void EndOnSignal(int)
{
    QuitFromOutside();
}

// Blocks or unblocks SIGTERM, SIGINT and SIGHUP for the calling thread (and the threads it
// starts afterwards).
void HoldQuitSignals(bool hold)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}
} // namespace

MyApp::MyApp()
{
    // Made before the toolkit starts. Until OnInit installs the handlers, a quit signal would
    // kill the process (exit status 128 + signal) instead of ending it normally, so it is held
    // back until then. The toolkit's threads inherit the mask and leave the signal to us.
    HoldQuitSignals(true);
}

bool MyApp::OnInit()
{
    std::srand(SeedFromCurrentTime());
    TrackModalDialogs();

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

    Options.Found(wxT("t"), &TimerSeconds);
    if (Options.Found(wxT("s")))
        IncludeSubDirs = true;
    // Every wallpaper mechanism on Linux takes JPEG pictures.
    AllowJpg = true;

    wxInitAllImageHandlers();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        SetSignalHandler(signal, EndOnSignal);
    HoldQuitSignals(false); // one that came meanwhile is delivered now, to the handler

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

    if (Options.Found(wxT("l")) || StartWithNewPic)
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
