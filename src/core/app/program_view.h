#pragma once

#include <wx/string.h>

/// What the main window shows of the program's state. The change operation and the settings
/// store report to the one registered view; without one (the exit switch) nothing is shown.
/// This is how the core reaches the window without knowing any of its types.
class ProgramView
{
  public:
    virtual ~ProgramView() = default;

    /// A successful change. AppTitle holds the new title by then; the picture is number
    /// `number` (from 0) of the `count` pictures listed.
    virtual void ShowAppliedPicture(int number, int count) = 0;

    /// A new picture folder, shown as it is stored.
    virtual void ShowFolder(const wxString& folder) = 0;
};

/// The main window registers itself while it exists, and null when it goes.
void ShowProgramIn(ProgramView* view);

/// The registered view, or null.
ProgramView* RegisteredProgramView();
