/*
 * Decides whether a typed character belongs to the number field or to the window's menus. OnChar
 * asks NumberFieldTakesCharacter first. A refused character is matched against the accelerators of
 * the frame's menu bar, and the item found runs as a command.
 */
#include "gui/number_spin_ctrl.h"

#include <memory>
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace
{
// Searches depth first in menu order, so the first of two items with the same accelerator wins.
int MenuCommandForKey(const wxMenu& menu, int keyCode, int modifiers)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            const int command = MenuCommandForKey(*item->GetSubMenu(), keyCode, modifiers);
            if (command != wxID_NONE)
                return command;
            continue;
        }
        // GetAccel returns a new entry that the caller owns, or null for an item without an
        // accelerator.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetKeyCode() == keyCode && accel->GetFlags() == modifiers)
            return item->GetId();
    }
    return wxID_NONE;
}
} // namespace

bool NumberFieldTakesCharacter(int unicodeKey, int modifiers)
{
    if (modifiers & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META))
        return true; // shortcuts: select, copy, paste, and the window's Alt accelerators
    // A key without a character arrives as WXK_NONE (0), below WXK_SPACE (32); Delete is 127, so
    // it needs its own test.
    if (unicodeKey < WXK_SPACE || unicodeKey == WXK_DELETE)
        return true; // keys that type nothing: arrows, Tab, Return, Backspace, Delete
    return unicodeKey >= '0' && unicodeKey <= '9';
}

// For 'a' the key code becomes 97 - 97 + 65 = 65, 'A'; characters outside a to z are compared
// unchanged.
int MenuCommandForCharacter(const wxMenuBar& menuBar, int unicodeKey, int modifiers)
{
    // Accelerators name letters in upper case, as the toolkit's key codes do.
    const int keyCode =
        unicodeKey >= 'a' && unicodeKey <= 'z' ? unicodeKey - 'a' + 'A' : unicodeKey;
    for (size_t i = 0; i < menuBar.GetMenuCount(); ++i)
    {
        const int command = MenuCommandForKey(*menuBar.GetMenu(i), keyCode, modifiers);
        if (command != wxID_NONE)
            return command;
    }
    return wxID_NONE;
}

NumberSpinCtrl::NumberSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                               const wxPoint& pos, const wxSize& size, long style, int min, int max,
                               int initial)
    : wxSpinCtrl(parent, id, value, pos, size, style, min, max, initial)
{
    Bind(wxEVT_CHAR, &NumberSpinCtrl::OnChar, this);
}

void NumberSpinCtrl::OnChar(wxKeyEvent& event)
{
    if (NumberFieldTakesCharacter(event.GetUnicodeKey(), event.GetModifiers()))
    {
        // Skipping passes the event on to the control's own handling, which enters the digit or
        // moves the cursor.
        event.Skip();
        return;
    }
    // Not skipped: the field never sees the character. The window's accelerator runs instead.
    auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    if (!frame || !frame->GetMenuBar())
        return;
    const int command =
        MenuCommandForCharacter(*frame->GetMenuBar(), event.GetUnicodeKey(), event.GetModifiers());
    if (command != wxID_NONE)
        frame->ProcessCommand(command);
}
