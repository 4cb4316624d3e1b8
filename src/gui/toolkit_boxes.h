#pragma once

#include <wx/app.h>

/// From now on message boxes are shown at once with wxMessageBox. Called when the toolkit has
/// started.
void UseToolkitMessageBoxes();

/// The application object when the exit switch ran without the toolkit and kept boxes to show
/// (TakeKeptMessageBoxes): it shows them one after the other and ends.
class KeptBoxesApp : public wxApp
{
  public:
    bool OnInit() override;
};
