/*
 * Passes each box straight to the installed shower, or queues it while there is none. Installing a
 * shower does not show the queued boxes: the caller has to take them and show or print them.
 */
#include "core/app/message_box.h"

#include "core/app/standard_error.h"
#include "core/engine/native_path.h"

#include <utility>
#include <wx/tokenzr.h>

namespace
{
MessageBoxShower installedShower = nullptr;
std::vector<MessageBoxRequest> kept;
} // namespace

void ShowMessageBoxesWith(MessageBoxShower shower)
{
    installedShower = shower;
}

void ShowMessageBox(const wxString& text, const wxString& caption, long style,
                    const wxString& extendedText)
{
    if (installedShower)
        installedShower({text, caption, style, extendedText});
    else
        kept.push_back({text, caption, style, extendedText});
}

std::vector<MessageBoxRequest> TakeKeptMessageBoxes()
{
    // Leaves the queue empty, so a second call returns no box twice.
    return std::exchange(kept, {});
}

bool HasKeptMessageBoxes()
{
    return !kept.empty();
}

void PrintMessageBox(const MessageBoxRequest& box)
{
    PrintToStandardError("no display here can show a message box; the box \"" +
                         ToNativePath(box.caption) + "\" says:");
    // With a whitespace delimiter the tokenizer skips empty tokens: "a\n\nb" prints two lines, not
    // three.
    wxStringTokenizer lines(box.text, wxT("\n"));
    while (lines.HasMoreTokens())
        PrintToStandardError("  " + ToNativePath(lines.GetNextToken()));
    if (!box.extendedText.empty())
        PrintToStandardError("  " + ToNativePath(box.extendedText));
}
