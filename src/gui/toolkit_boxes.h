#pragma once

#include <wx/msgout.h>

/// From now on message boxes are shown at once with wxMessageBox, or written to standard error
/// where the display cannot show one. Called when the toolkit has started.
void UseToolkitMessageBoxes();

/// The parser's usage text and complaints: in a message box (caption: the application's display
/// name), or on standard error where the display cannot show one.
class UsageMessageOutput : public wxMessageOutput
{
  public:
    void Output(const wxString& text) override;
};
