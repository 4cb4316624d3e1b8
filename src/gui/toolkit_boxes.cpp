#include "gui/toolkit_boxes.h"

#include "core/app/message_box.h"

#include <gtk/gtk.h>
#include <wx/msgdlg.h>

namespace
{
// A modal box first takes the input of the display's seat. A display without one (a Wayland
// compositor with no input, as weston's headless backend) crashes the toolkit right there.
// Where it can, the program decides this before it loads the toolkit; this is the toolkit's
// own answer, for the boxes of the window.
bool DisplayCanShowBoxes()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && gdk_display_get_default_seat(display);
}

// What wxMessageBox does, with the secondary text below the box's own.
void ShowBoxWithToolkit(const MessageBoxRequest& box)
{
    long style = box.style;
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(nullptr, box.text, box.caption, style);
    if (!box.extendedText.empty())
        dialog.SetExtendedMessage(box.extendedText);
    dialog.ShowModal();
}
} // namespace

void UseToolkitMessageBoxes()
{
    ShowMessageBoxesWith(
        [](const MessageBoxRequest& box)
        {
            if (DisplayCanShowBoxes())
                ShowBoxWithToolkit(box);
            else
                PrintMessageBox(box);
        });
}

void UsageMessageOutput::Output(const wxString& text)
{
    if (DisplayCanShowBoxes())
        wxMessageOutputMessageBox().Output(text);
    else
        wxMessageOutputStderr().Output(text);
}
