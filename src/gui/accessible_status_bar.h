#pragma once

#include <wx/statusbr.h>

/// The main window's status bar, which the toolkit draws itself: to a screen reader it is an
/// empty panel. This one is a status bar to the accessibility bus, named with what its fields
/// show (StatusBarAccessibleName), kept up to date as they change.
class AccessibleStatusBar : public wxStatusBar
{
  public:
    explicit AccessibleStatusBar(wxWindow* parent);

  protected:
    // Every change of a field's text passes here: SetStatusText, and the menu help the frame
    // pushes and pops.
    void DoUpdateStatusText(int field) override;
};
