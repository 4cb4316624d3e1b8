#pragma once

#include <wx/app.h>

class MyFrame;

/// The application object: reads the settings and the command line, creates the main window
/// (unless -e is given) and makes the first change when asked to.
class MyApp : public wxApp
{
  public:
    bool OnInit() override;
    int OnExit() override;

  private:
    MyFrame* m_frame = nullptr;
    int m_exitSwitchStatus = 0; // with -e: 1 when its change failed (RunExitSwitch)
};
