#pragma once

#include <wx/app.h>

class MyFrame;

/// The application object of a run with the window: reads the settings and the command line,
/// creates the main window and makes the first change when asked to.
class MyApp : public wxApp
{
  public:
    bool OnInit() override;
    int OnExit() override;

  private:
    MyFrame* m_frame = nullptr;
};
