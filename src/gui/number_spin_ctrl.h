#pragma once

#include <wx/spinctrl.h>

class wxMenuBar;

/// Whether a character typed into a number field belongs to the field: digits, the keys that
/// edit or move (they type no character), and shortcuts with Ctrl or Alt. Any other character
/// would only blank the number, so it goes to the window instead. Pure: no window is touched.
bool NumberFieldTakesCharacter(int unicodeKey, int modifiers);

/// The command of the menu item whose accelerator is the character `unicodeKey` typed with
/// `modifiers` (the toolkit's modifier flags; a letter in either case), or wxID_NONE.
int MenuCommandForCharacter(const wxMenuBar& menuBar, int unicodeKey, int modifiers);

/// A spin control that takes digits only. Any other character typed into it reaches the
/// window's menu accelerators ("A" opens the About dialog wherever the focus is) and never
/// changes or blanks the number: GTK's own number field would swallow the key and let it
/// replace the selected number with nothing.
class NumberSpinCtrl : public wxSpinCtrl
{
  public:
    NumberSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                   const wxSize& size, long style, int min, int max, int initial);

    void OnChar(wxKeyEvent& event);
};
