#pragma once

#include <wx/app.h>

/// The application object of `zelk -e` when a box is due before its change (the command line's
/// complaint, or a missing -f folder) and the session can show it: the boxes through the
/// toolkit, the change, and the end with the switch's exit status. It opens no window.
class ExitSwitchApp : public wxApp
{
  public:
    bool OnInit() override;
    int OnExit() override;

  private:
    int m_status = 0; // 1 when the change failed (RunExitSwitch)
};

/// The application object when the exit switch ran without the gui and kept boxes to show
/// (TakeKeptMessageBoxes): it shows them one after the other and ends.
class KeptBoxesApp : public wxApp
{
  public:
    bool OnInit() override;
};
