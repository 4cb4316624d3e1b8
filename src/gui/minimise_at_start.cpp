#include "gui/minimise_at_start.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace
{
bool OnX11()
{
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// Runs once, after the first frame the window drew: the compositor has mapped it by then.
void MinimiseAfterPaint(GdkFrameClock* clock, gpointer toplevel)
{
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(MinimiseAfterPaint),
                                         toplevel);
    gtk_window_iconify(GTK_WINDOW(toplevel));
}
} // namespace

void ShowMinimised(wxTopLevelWindow& window)
{
    window.Iconize(true);
    window.Show(true);
    if (OnX11())
        return;
    GtkWidget* toplevel = window.GetHandle();
    GdkWindow* drawn = gtk_widget_get_window(toplevel);
    GdkFrameClock* clock = drawn ? gdk_window_get_frame_clock(drawn) : nullptr;
    if (!clock)
    {
        gtk_window_iconify(GTK_WINDOW(toplevel));
        return;
    }
    // Tied to the window: a window closed before its first frame leaves no handler behind.
    g_signal_connect_object(clock, "after-paint", G_CALLBACK(MinimiseAfterPaint), toplevel,
                            static_cast<GConnectFlags>(0));
}
