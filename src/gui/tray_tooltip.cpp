#include "gui/tray_tooltip.h"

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
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (!gtk_widget_get_has_tooltip(window))
    {
        gtk_widget_set_tooltip_text(window, utf8);
        return true;
    }
    // Setting a visible widget's tooltip makes GTK ask the X server where the pointer is, once
    // per call: for a text that changes every second that is the idle program's main cost. The
    // text is stored where GTK 3 keeps it (what gtk_widget_get_tooltip_text reads), without the
    // query; a tooltip on screen shows the new text as the pointer moves.
    static const GQuark markupKey = g_quark_from_static_string("gtk-tooltip-markup");
    g_object_set_qdata_full(G_OBJECT(window), markupKey, g_markup_escape_text(utf8, -1), g_free);
    return true;
}
