/*
 * Gives the status bar its accessibility role once at creation, then rebuilds its whole accessible
 * name from the fields each time one of them changes.
 */
#include "gui/accessible_status_bar.h"

#include "gui/accessible_text.h"

#include <gtk/gtk.h>

AccessibleStatusBar::AccessibleStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, 0)
{
    if (AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(GetHandle())))
        atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
}

void AccessibleStatusBar::DoUpdateStatusText(int field)
{
    wxStatusBar::DoUpdateStatusText(field);
    std::vector<wxString> fields;
    // The name is one sentence over the fields, so they are all read again.
    for (int i = 0; i < GetFieldsCount(); ++i)
        fields.push_back(GetStatusText(i));
    SetAccessibleName(this, StatusBarAccessibleName(fields));
}
