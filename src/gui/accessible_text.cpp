#include "gui/accessible_text.h"

#include <gtk/gtk.h>
#include <iterator>
#include <wx/window.h>

void SetAccessibleName(wxWindow* control, const wxString& name)
{
    auto* widget = static_cast<GtkWidget*>(control->GetHandle());
    if (AtkObject* accessible = gtk_widget_get_accessible(widget))
        atk_object_set_name(accessible, name.utf8_str());
}

wxString StatusBarAccessibleName(const std::vector<wxString>& fields)
{
    // What the bare field texts ("3/17", "4:56") are, in the fields' order.
    static const wchar_t* const kPrefixes[] = {L"", L"Bild ", L"nächster Wechsel in "};
    wxString name;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (fields[i].empty())
            continue;
        if (!name.empty())
            name += wxT(", ");
        name += (i < std::size(kPrefixes) ? kPrefixes[i] : L"") + fields[i];
    }
    // Said at the start of a sentence.
    return name.Left(1).Upper() + name.Mid(1);
}
