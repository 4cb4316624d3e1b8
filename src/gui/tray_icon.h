#pragma once

#include "gui/double_click.h"
#include "gui/tray_tooltip.h"

#include <memory>
#include <wx/bmpbndl.h>
#include <wx/taskbar.h>

class MyFrame;
class StatusNotifierItem;
class wxMenu;

/// The program's icon in the notification area: tooltip with the current picture, a small menu
/// (About, show/hide, exit) and show/hide on a left double-click. Owned by the main window.
/// Where a StatusNotifierItem host runs (KDE Plasma, XFCE's panel, waybar...), the icon is
/// shown there instead of in an XEmbed tray; the events come back here either way.
class MyTaskBarIcon : public wxTaskBarIcon
{
  public:
    explicit MyTaskBarIcon(MyFrame* frame);
    ~MyTaskBarIcon() override;

    /// Whether a notification area shows the icon, so that a hidden window can be brought back.
    bool IsReachable() const;
    /// Whether IsReachable can be relied on: false while a StatusNotifierWatcher has not yet
    /// answered (for at most a second); the main window hears when that changes.
    bool IsReachSettled() const;

    /// Sets a new tooltip and keeps the icon. GTK keeps no copy of the icon it was given, so
    /// the icon of the last SetIcon call is kept here.
    void UpdateTooltip(const wxString& text);
    bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxString()) override;
    /// The tooltip's text, as the tray shows it when the pointer rests on the icon.
    wxString TooltipText() const;

    wxMenu* CreatePopupMenu() override;

    void OnTrayAbout(wxCommandEvent& event);
    void OnTrayShowHide(wxCommandEvent& event);
    void OnTrayExit(wxCommandEvent& event);
    void OnTrayDoubleClick(wxTaskBarIconEvent& event);

  private:
    void ToggleFrame();
    // A StatusNotifierItem host came or went, or the watcher answered: show the icon in one
    // place only.
    void OnStatusNotifierStateChanged();
    bool StatusNotifierShown() const;
    // Whether the icon belongs in an XEmbed tray: no host shows the item, and none is expected
    // to any moment (a watcher that was just asked).
    bool XEmbedWanted() const;
    // The icon in an XEmbed tray, with its tooltip.
    bool ShowXEmbedIcon();

    MyFrame* m_frame;
    wxBitmapBundle m_icon;
    wxString m_tooltip;
    std::unique_ptr<StatusNotifierItem> m_statusNotifier;
    TrayTooltip m_xembedTooltip;
    DoubleClickRecogniser m_clicks;
};
