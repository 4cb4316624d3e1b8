/*
 * Routes the program's message boxes to the toolkit's own, and supplies an application that shows
 * the boxes kept earlier and then quits.
 */
#include "app/toolkit_boxes.h"

#include "app/message_box.h"
#include "app/quit.h"
#include "app/toolkit_environment.h"

#include <wx/msgdlg.h>

void UseToolkitMessageBoxes()
{
    ShowMessageBoxesWith([](const MessageBoxRequest& box)
                         { wxMessageBox(box.text, box.caption, box.style); });
}

bool KeptBoxesApp::OnInit()
{
    RestoreToolkitEnvironment();
    TrackModalDialogs();
    SetAppDisplayName(wxT("Zelk"));
    // Must come before the queued function runs, since its ShowMessageBox calls rely on the
    // handler set here.
    UseToolkitMessageBoxes();
    EndOnQuitSignals(*this);
    // From the running loop, where a quit signal can answer an open box.
    CallAfter(
        []
        {
            for (const MessageBoxRequest& box : TakeKeptMessageBoxes())
                ShowMessageBox(box.text, box.caption, box.style);
            RequestQuit();
        });
    return true;
}
