/*
 * Splits the usage text at newlines, breaks a line holding a tab into an option line and an
 * indented description line, and joins the result.
 */
#include "gui/usage_box_text.h"

#include <wx/tokenzr.h>

namespace
{
constexpr const wchar_t* kDescriptionIndent = L"        ";
} // namespace

wxString UsageTextForBox(const wxString& usage)
{
    wxString box;
    // Empty lines come back as tokens too, so blank lines survive.
    wxStringTokenizer lines(usage, wxT("\n"), wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
    {
        wxString line = lines.GetNextToken();
        const int tab = line.Find(wxT('\t'));
        if (tab != wxNOT_FOUND)
        {
            const wxString option = line.Left(tab).Trim(true);
            const wxString description = line.Mid(tab + 1).Trim(false);
            line = option + wxT("\n") + kDescriptionIndent + description;
        }
        box += line;
        if (lines.HasMoreTokens())
            box += wxT("\n");
    }
    return box;
}
