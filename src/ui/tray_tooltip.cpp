#include "ui/tray_tooltip.h"

#include <cstring>
#include <gtk/gtk.h>

namespace
{
// The window GtkStatusIcon docks into an XEmbed tray; its type is private to GTK, so it is
// recognised by name.
GtkWidget* FindTrayIconWindow()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
    {
        if (std::strcmp(G_OBJECT_TYPE_NAME(item->data), "GtkTrayIcon") != 0)
            continue;
        if (found)
        {
            found = nullptr; // more than one tray icon: not ours to guess
            break;
        }
        found = GTK_WIDGET(item->data);
    }
    g_list_free(windows);
    return found;
}
} // namespace

bool SetTrayTooltipOnly(const wxString& text)
{
    GtkWidget* window = FindTrayIconWindow();
    if (!window)
        return false;
    gtk_widget_set_tooltip_text(window, text.utf8_str());
    return true;
}
