#pragma once

#include <vector>
#include <wx/string.h>

/// A message box the program has to show: its text, caption and wxMessageBox style, and the
/// secondary text below the text (wxMessageDialog's extended message; empty for none).
struct MessageBoxRequest
{
    wxString text;
    wxString caption;
    long style = 0;
    wxString extendedText;
};

/// What shows a box: wxMessageBox once the toolkit runs.
using MessageBoxShower = void (*)(const MessageBoxRequest& box);

/// The gui installs its shower when it starts. Until then (the exit switch runs without the
/// gui) there is nothing to show a box with, and boxes are kept in order.
void ShowMessageBoxesWith(MessageBoxShower shower);

/// Shows a message box with the installed shower, or keeps it when there is none yet.
void ShowMessageBox(const wxString& text, const wxString& caption, long style,
                    const wxString& extendedText = wxString());

/// The boxes kept since the last call, oldest first.
std::vector<MessageBoxRequest> TakeKeptMessageBoxes();
bool HasKeptMessageBoxes();

/// Where no box can open (no display, or one without input), a box is written to standard
/// error instead: its caption, then each line of its text and its secondary text.
void PrintMessageBox(const MessageBoxRequest& box);
