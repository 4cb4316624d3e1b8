/*
 * Attaches one style sheet to the whole screen the first time a window asks for it, then names
 * that window's widget so that the sheet's selectors match it. Widgets outside a window of that
 * name keep their normal style.
 */
#include "gui/compact_style.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace
{
// Must equal the "#zelk-main" in the selectors below, or no rule matches.
constexpr const char* kWidgetName = "zelk-main";

// Every rule is scoped to the main window by its widget name.
constexpr const char* kCompactCss = R"css(
#zelk-main button { padding: 2px 6px; min-height: 0; min-width: 0; }
#zelk-main spinbutton { min-height: 0; }
#zelk-main spinbutton entry { min-height: 0; min-width: 0; padding: 0 2px; }
#zelk-main spinbutton button { padding: 0 1px; min-height: 0; min-width: 0; }
#zelk-main progressbar trough, #zelk-main progressbar progress { min-height: 12px; }
#zelk-main statusbar { padding: 0; margin: 0; min-height: 0; }
#zelk-main menubar > menuitem { padding: 2px 6px; }
)css";

void InstallProviderOnce()
{
    static bool installed = false;
    if (installed)
        return;
    // A second provider would only add the same rules again.
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCompactCss, -1, nullptr);
    // The application priority ranks above the theme's, so these sizes win over it.
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider); // the screen keeps its own reference
}
} // namespace

void ApplyCompactStyle(wxTopLevelWindow* window)
{
    InstallProviderOnce();
    gtk_widget_set_name(static_cast<GtkWidget*>(window->GetHandle()), kWidgetName);
}
