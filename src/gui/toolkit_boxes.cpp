#include "gui/toolkit_boxes.h"

#include "core/toolkit_seam.h"
#include "gui/quit.h"
#include "gui/toolkit_environment.h"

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
