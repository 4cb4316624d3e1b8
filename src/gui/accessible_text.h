#pragma once

// What a screen reader is told about the window's controls (through ATK, which GTK hands to the
// accessibility bus). A control whose label says what it does needs nothing; these do not.

#include <vector>
#include <wx/string.h>

class wxWindow;

/// Gives the control's native widget `name`, which a screen reader says in place of its label
/// (a symbol such as "<<", or none at all). Its tooltip stays its description.
void SetAccessibleName(wxWindow* control, const wxString& name);

/// The status bar read as one sentence: each non-empty field with what it shows, e.g.
/// "Bild 3/17, nächster Wechsel in 4:56". Field 0 (a menu item's help) is read as it is.
wxString StatusBarAccessibleName(const std::vector<wxString>& fields);
