#include "gui/tray_icon.h"

#include "gui/about_dialog.h"
#include "gui/double_click_time.h"
#include "gui/main_frame.h"
#include "gui/quit.h"
#include "gui/status_notifier_item.h"
#include "gui/window_ids.h"

#include <algorithm>
#include <chrono>
#include <gtk/gtk.h>
#include <wx/menu.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace
{
// XEmbed trays exist on X11 only. Elsewhere (GTK's Wayland backend) GTK's icon has nothing to
// dock into, and setting its picture there draws critical warnings from GTK.
bool XEmbedPossible()
{
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// The time of the click being handled: its input event's, so that a busy moment of the
// program cannot merge two clicks far apart; the steady clock where there is no event.
ClickTime CurrentClickTime()
{
    const guint32 eventTime = gtk_get_current_event_time();
    if (eventTime != GDK_CURRENT_TIME)
        return {eventTime, true};
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return {static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
            false};
}
} // namespace

MyTaskBarIcon::MyTaskBarIcon(MyFrame* frame) : m_frame(frame)
{
    Bind(wxEVT_MENU, &MyTaskBarIcon::OnTrayAbout, this, ID_TrayAbout);
    Bind(wxEVT_MENU, &MyTaskBarIcon::OnTrayShowHide, this, ID_TrayShowHide);
    Bind(wxEVT_MENU, &MyTaskBarIcon::OnTrayExit, this, ID_TrayExit);
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, &MyTaskBarIcon::OnTrayDoubleClick, this);
    // A host's left click (Activate) shows or hides the window, as the menu's line does.
    m_statusNotifier = std::make_unique<StatusNotifierItem>(
        *this, ID_TrayShowHide, [this] { return CreatePopupMenu(); },
        [this] { OnStatusNotifierStateChanged(); });
}

MyTaskBarIcon::~MyTaskBarIcon() = default;

bool MyTaskBarIcon::SetIcon(const wxBitmapBundle& icon, const wxString& tooltip)
{
    m_icon = icon;
    m_tooltip = tooltip;
    m_statusNotifier->SetTooltip(tooltip);
    if (!XEmbedWanted())
        return true; // not a second icon in an XEmbed tray as well
    return ShowXEmbedIcon();
}

void MyTaskBarIcon::UpdateTooltip(const wxString& text)
{
    m_tooltip = text;
    m_statusNotifier->SetTooltip(text);
    if (!XEmbedWanted())
        return;
    // Called every second while the change timer runs. Setting the icon again would repaint
    // it and make GTK ask the X server where the pointer is, each time.
    if (m_xembedTooltip.IsAttached())
        m_xembedTooltip.SetText(text);
    else
        ShowXEmbedIcon();
}

wxString MyTaskBarIcon::TooltipText() const
{
    return m_tooltip;
}

bool MyTaskBarIcon::IsReachable() const
{
    // Plasma's XEmbed tray (xembedsniproxy) passes the icon on to Plasma's panel: with the
    // panel down, it shows nothing.
    return StatusNotifierShown() || (XEmbedPossible() && wxTaskBarIcon::IsAvailable() &&
                                     !m_statusNotifier->KdeWatcherWithoutHost());
}

bool MyTaskBarIcon::IsReachSettled() const
{
    return m_statusNotifier->IsSettled();
}

bool MyTaskBarIcon::StatusNotifierShown() const
{
    return m_statusNotifier->IsShown();
}

bool MyTaskBarIcon::XEmbedWanted() const
{
    return !StatusNotifierShown() && m_statusNotifier->IsSettled() && XEmbedPossible();
}

void MyTaskBarIcon::OnStatusNotifierStateChanged()
{
    if (StatusNotifierShown())
    {
        if (IsIconInstalled())
            RemoveIcon();
    }
    else if (XEmbedWanted() && m_icon.IsOk() && !IsIconInstalled())
    {
        ShowXEmbedIcon();
    }
    m_frame->OnTrayReachChanged();
}

bool MyTaskBarIcon::ShowXEmbedIcon()
{
    // The toolkit makes the icon's tray window with its first picture (again after
    // RemoveIcon); the tooltip of that window is taken over then.
    const std::vector<GtkWidget*> before = ListTrayWindows();
    const bool ok = wxTaskBarIcon::SetIcon(m_icon, m_tooltip);
    if (!m_xembedTooltip.IsAttached())
    {
        for (GtkWidget* window : ListTrayWindows())
        {
            if (std::find(before.begin(), before.end(), window) == before.end())
                m_xembedTooltip.Attach(window);
        }
    }
    m_xembedTooltip.SetText(m_tooltip);
    return ok;
}

wxMenu* MyTaskBarIcon::CreatePopupMenu()
{
    wxMenu* menu = new wxMenu(wxEmptyString, 0);
    menu->Append(ID_TrayAbout, L"Über", wxEmptyString, wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(ID_TrayShowHide, wxT("&Minimieren/Wiederherstellen"), wxEmptyString,
                 wxITEM_NORMAL);
    menu->Append(ID_TrayExit, wxT("B&eenden"), wxEmptyString, wxITEM_NORMAL);
    return menu;
}

void MyTaskBarIcon::OnTrayAbout(wxCommandEvent&)
{
    ShowAboutDialog();
}

void MyTaskBarIcon::OnTrayShowHide(wxCommandEvent&)
{
    ToggleFrame();
}

void MyTaskBarIcon::OnTrayDoubleClick(wxTaskBarIconEvent&)
{
    // GTK reports every click on the icon here, one by one: only the second click of a double
    // click shows or hides the window.
    if (m_clicks.IsSecondClick(CurrentClickTime(), DoubleClickTime().count()))
        ToggleFrame();
}

void MyTaskBarIcon::OnTrayExit(wxCommandEvent&)
{
    m_frame->Close(true);
    RequestQuit();
}

void MyTaskBarIcon::ToggleFrame()
{
    if (m_frame->IsShown())
        m_frame->Show(false);
    else
        m_frame->Show(true);
}
