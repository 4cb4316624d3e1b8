#include "gui/tray_tooltip.h"

#include "gui/tooltip_placement.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>

namespace
{
// GTK's own tooltip: its content 6 pixels from the edges, lines wrapped at 70 characters.
constexpr int kTooltipMargin = 6;
constexpr int kTooltipMaxWidthChars = 70;

void InitTooltipWindowClass(gpointer windowClass, gpointer)
{
    gtk_widget_class_set_css_name(GTK_WIDGET_CLASS(windowClass), "tooltip");
}

// A window the theme draws as a tooltip: its style node has the name of GTK's tooltip window.
GType TooltipWindowType()
{
    static GType type = 0;
    if (type == 0)
    {
        GTypeQuery window{};
        g_type_query(GTK_TYPE_WINDOW, &window);
        type = g_type_register_static_simple(GTK_TYPE_WINDOW, "ZelkTrayTooltipWindow",
                                             window.class_size, &InitTooltipWindowClass,
                                             window.instance_size, nullptr, GTypeFlags(0));
    }
    return type;
}

GtkRequisition NaturalSize(GtkWidget* widget)
{
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(widget, nullptr, &natural);
    return natural;
}
} // namespace

std::vector<GtkWidget*> ListTrayWindows()
{
    // GtkStatusIcon's tray window is a plug of a type private to GTK, so it is known by name.
    std::vector<GtkWidget*> windows;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
    {
        if (GTK_IS_PLUG(item->data) &&
            g_strcmp0(G_OBJECT_TYPE_NAME(item->data), "GtkTrayIcon") == 0)
            windows.push_back(GTK_WIDGET(item->data));
    }
    g_list_free(toplevels);
    return windows;
}

TrayTooltip::~TrayTooltip()
{
    Detach();
}

void TrayTooltip::Attach(GtkWidget* trayWindow)
{
    Detach();
    if (!trayWindow)
        return;
    m_tray = trayWindow;
    g_object_add_weak_pointer(G_OBJECT(m_tray), reinterpret_cast<gpointer*>(&m_tray));

    m_window = GTK_WIDGET(g_object_new(TooltipWindowType(), "type", GTK_WINDOW_POPUP, nullptr));
    gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    m_label = gtk_label_new(m_text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(m_label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(m_label), kTooltipMaxWidthChars);
    // The theme's padding of a tooltip: a window draws it but does not keep its content off it.
    GtkBorder padding{};
    gtk_style_context_get_padding(gtk_widget_get_style_context(m_window), GTK_STATE_FLAG_NORMAL,
                                  &padding);
    gtk_widget_set_margin_start(m_label, kTooltipMargin + padding.left);
    gtk_widget_set_margin_end(m_label, kTooltipMargin + padding.right);
    gtk_widget_set_margin_top(m_label, kTooltipMargin + padding.top);
    gtk_widget_set_margin_bottom(m_label, kTooltipMargin + padding.bottom);
    gtk_container_add(GTK_CONTAINER(m_window), m_label);
    gtk_widget_show(m_label);

    // GTK opens, places and closes this window as it would its own tooltip. The query handler
    // runs after GtkStatusIcon's own, which answers nothing unless someone asks the status icon.
    gtk_widget_set_tooltip_window(m_tray, GTK_WINDOW(m_window));
    // GTK places the window by the size it had when it was last open: place it again for the
    // text it opens with, before it is first drawn.
    m_mapHandler =
        g_signal_connect_swapped(m_window, "map", G_CALLBACK(&TrayTooltip::OnWindowMapped), this);
    m_queryHandler =
        g_signal_connect(m_tray, "query-tooltip", G_CALLBACK(&TrayTooltip::OnQueryTooltip), this);
}

void TrayTooltip::Detach()
{
    if (m_window)
        g_signal_handler_disconnect(m_window, m_mapHandler);
    if (m_tray)
    {
        g_signal_handler_disconnect(m_tray, m_queryHandler);
        g_object_remove_weak_pointer(G_OBJECT(m_tray), reinterpret_cast<gpointer*>(&m_tray));
        // GTK keeps using an open tooltip's window until it closes the tooltip, which it does
        // when the tray window goes: the window goes with it.
        g_object_set_data_full(G_OBJECT(m_tray), "zelk-tooltip-window", m_window,
                               reinterpret_cast<GDestroyNotify>(&gtk_widget_destroy));
        m_tray = nullptr;
    }
    else if (m_window)
    {
        gtk_widget_destroy(m_window);
    }
    m_window = m_label = nullptr;
}

void TrayTooltip::SetText(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    if (utf8 == m_text)
        return;
    m_text = utf8;
    if (IsOpen() && FitText())
        PlaceAtIcon();
}

bool TrayTooltip::IsOpen() const
{
    return m_tray && m_window && gtk_widget_get_mapped(m_window);
}

bool TrayTooltip::FitText()
{
    if (m_text == gtk_label_get_text(GTK_LABEL(m_label)))
        return false;
    const GtkRequisition before = NaturalSize(m_window);
    gtk_label_set_text(GTK_LABEL(m_label), m_text.c_str());
    const GtkRequisition after = NaturalSize(m_window);
    return before.width != after.width || before.height != after.height;
}

void TrayTooltip::PlaceAtIcon()
{
    GdkWindow* icon = gtk_widget_get_window(m_tray);
    if (!icon)
        return;
    ScreenRect iconRect;
    gdk_window_get_origin(icon, &iconRect.x, &iconRect.y);
    iconRect.width = gtk_widget_get_allocated_width(m_tray);
    iconRect.height = gtk_widget_get_allocated_height(m_tray);
    GdkRectangle workarea{};
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(icon), icon),
                             &workarea);
    const GtkRequisition size = NaturalSize(m_window);
    const ScreenRect place =
        PlaceTooltip(iconRect, size.width, size.height,
                     ScreenRect{workarea.x, workarea.y, workarea.width, workarea.height});
    // A window keeps its size unless asked, also when its content shrinks.
    gtk_window_resize(GTK_WINDOW(m_window), place.width, place.height);
    gtk_window_move(GTK_WINDOW(m_window), place.x, place.y);
}

void TrayTooltip::OnWindowMapped(void* data)
{
    auto* self = static_cast<TrayTooltip*>(data);
    if (self->m_tray)
        self->PlaceAtIcon();
}

int TrayTooltip::OnQueryTooltip(GtkWidget*, int, int, int, GtkTooltip*, void* data)
{
    // GTK is about to open the tooltip, or asks again while it is open (the pointer moved).
    static_cast<TrayTooltip*>(data)->FitText();
    return TRUE;
}
