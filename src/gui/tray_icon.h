#pragma once

#include "gui/click_gesture.h"

#include <wx/bmpbndl.h>
#include <wx/taskbar.h>

class MyFrame;
class wxMenu;

/// The program's icon in the notification area: tooltip with the current picture, a small menu
/// (About, show/hide, exit) and show/hide on a left double-click. Owned by the main window.
class MyTaskBarIcon : public wxTaskBarIcon
{
  public:
    explicit MyTaskBarIcon(MyFrame* frame);

    /// Sets a new tooltip and keeps the icon. GTK keeps no copy of the icon it was given, so
    /// the icon of the last SetIcon call is kept here.
    void UpdateTooltip(const wxString& text);
    bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxString()) override;

    wxMenu* CreatePopupMenu() override;

    void OnTrayAbout(wxCommandEvent& event);
    void OnTrayShowHide(wxCommandEvent& event);
    void OnTrayExit(wxCommandEvent& event);
    void OnTrayDoubleClick(wxTaskBarIconEvent& event);

  private:
    void ToggleFrame();

    MyFrame* m_frame;
    wxBitmapBundle m_icon;
    ClickGestureFilter m_clicks;

    wxDECLARE_EVENT_TABLE();
};
