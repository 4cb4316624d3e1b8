/*
 * Checks how typing in a number field shares the keyboard with the menu. The first test asks
 * MenuCommandForCharacter directly, with characters and modifiers; the second sends key presses
 * through the X server to the hours field and watches both the field's text and the recorded
 * dialogs. That second path needs the window shown and the field focused before a key is sent.
 */
#include "dialog_recorder.h"
#include "gui/number_spin_ctrl.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

namespace
{
class NumberSpinCtrlTest : public ::testing::Test
{
  protected:
    TestAppState state;
    DialogRecorder dialogs;
};
} // namespace

TEST_F(NumberSpinCtrlTest, MenuAcceleratorsAreFoundByTheTypedCharacter)
{
    MyFrame* frame = CreateMainWindow();
    const wxMenuBar& menuBar = *frame->GetMenuBar();
    struct Case
    {
        const char* what;
        int unicodeKey;
        int modifiers;
        int command;
    };
    // wxID_NONE means that no menu entry matches. Caps Lock gives A without the Shift modifier and
    // counts as a; A with Shift does not.
    const Case cases[] = {
        {"a opens About", 'a', wxMOD_NONE, wxID_ABOUT},
        {"so does A with Caps Lock", 'A', wxMOD_NONE, wxID_ABOUT},
        {"Shift+A is another key", 'A', wxMOD_SHIFT, wxID_NONE},
        {"Alt+X quits", 'x', wxMOD_ALT, ID_Quit},
        {"x alone is nothing", 'x', wxMOD_NONE, wxID_NONE},
        {"a digit is nothing", '5', wxMOD_NONE, wxID_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.command, MenuCommandForCharacter(menuBar, c.unicodeKey, c.modifiers));
    }
}

// Typed through the X server into the hours field, where the focus is after the start.
TEST_F(NumberSpinCtrlTest, LettersReachTheMenuAndLeaveTheNumber)
{
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    frame->m_hoursSpin->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return frame->m_hoursSpin->HasFocus(); }, 3000));

    wxUIActionSimulator keyboard;
    const auto type = [&](int key, int modifiers = wxMOD_NONE)
    {
        keyboard.Char(key, modifiers);
        // The condition is never true, so this handles events for about 200 ms after each key; a
        // key that rightly does nothing has no result to wait for.
        PumpUntil([] { return false; }, 200);
    };
    type('x');
    type('7', wxMOD_SHIFT); // a character that is not a digit on a digit's key
    EXPECT_EQ(wxT("0"), frame->m_hoursSpin->GetTextValue());
    EXPECT_TRUE(dialogs.Dialogs().empty());

    type('a');
    ASSERT_EQ(1u, dialogs.Dialogs().size()) << "A did not open the About dialog";
    EXPECT_EQ("other", dialogs.Dialogs()[0].kind);
    EXPECT_EQ(wxT("Info"), dialogs.Dialogs()[0].title);
    EXPECT_EQ(wxT("0"), frame->m_hoursSpin->GetTextValue());

    frame->m_hoursSpin->SetFocus();
    type('3');
    EXPECT_EQ(wxT("3"), frame->m_hoursSpin->GetTextValue());
}
