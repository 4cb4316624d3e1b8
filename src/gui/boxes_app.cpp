#include "gui/boxes_app.h"

#include "core/app/message_box.h"
#include "core/app/start_up.h"
#include "gui/gui_start.h"
#include "gui/quit.h"
#include "gui/toolkit_boxes.h"
#include "gui/toolkit_environment.h"

#include <cstdio>
#include <cstdlib>

bool ExitSwitchApp::OnInit()
{
    if (!BeginGuiRun(*this))
        return true; // asked to end while the usage box was open: no change any more
    m_status = RunExitSwitch();
    RequestQuit();
    return true;
}

int ExitSwitchApp::OnExit()
{
    EndRun();
    // No window was ever made, and the toolkit's cleanup would load the whole GTK theme only to
    // disconnect from it: about 20 ms, half of the switch's run time. Nothing is left to write,
    // so leave at once, with the switch's status.
    std::fflush(nullptr);
    std::_Exit(m_status);
}

bool KeptBoxesApp::OnInit()
{
    RestoreToolkitEnvironment();
    TrackModalDialogs();
    SetAppDisplayName(wxT("Zelk"));
    UseToolkitMessageBoxes();
    EndOnQuitSignals(*this);
    // From the running loop, where a quit signal can answer an open box.
    CallAfter(
        []
        {
            for (const MessageBoxRequest& box : TakeKeptMessageBoxes())
                ShowMessageBox(box.text, box.caption, box.style, box.extendedText);
            RequestQuit();
        });
    return true;
}
