/*
 * Checks NumberFieldTakesCharacter with a table of key codes and modifiers. Digits, editing keys,
 * keys without a character and Ctrl or Alt combinations belong to the field; other printable
 * characters are refused, with or without Shift.
 */
#include "gui/number_spin_ctrl.h"

#include <gtest/gtest.h>

TEST(NumberFieldKeys, DigitsEditingKeysAndShortcutsStayInTheField)
{
    struct Case
    {
        const char* what;
        // Ctrl with a letter is given as its control code, the letter's place in the alphabet: 1
        // for A, 22 for V.
        int unicodeKey;
        int modifiers;
        bool takes;
    };
    const Case cases[] = {
        {"a digit", '7', wxMOD_NONE, true},
        {"the digit zero", '0', wxMOD_NONE, true},
        {"a letter goes to the window", 'a', wxMOD_NONE, false},
        {"the About key in capitals", 'A', wxMOD_SHIFT, false},
        {"a character typed with Shift on a digit's key", '&', wxMOD_SHIFT, false},
        {"a minus sign: no negative intervals", '-', wxMOD_NONE, false},
        {"a space", ' ', wxMOD_NONE, false},
        {"a letter with an umlaut", 0xE4, wxMOD_NONE, false},
        {"Backspace edits", WXK_BACK, wxMOD_NONE, true},
        {"Delete edits", WXK_DELETE, wxMOD_NONE, true},
        {"Tab moves on", WXK_TAB, wxMOD_NONE, true},
        {"Return", WXK_RETURN, wxMOD_NONE, true},
        {"an arrow key types nothing", WXK_NONE, wxMOD_NONE, true},
        {"Ctrl+A selects the number", 1, wxMOD_CONTROL, true},
        {"Ctrl+V pastes", 22, wxMOD_CONTROL, true},
        {"an Alt accelerator", 'x', wxMOD_ALT, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.takes, NumberFieldTakesCharacter(c.unicodeKey, c.modifiers));
    }
}
