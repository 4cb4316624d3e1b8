/*
 * Checks the main window through its real widgets: layout, menus, stored options, help and
 * closing. The fixture prepares globals, settings and a dialog recorder, but leaves creating the
 * window to the test, because values such as LastFolder or IncludeSubDirs have to be set first if
 * the new window is to show them. Actions then go in through ChooseMenu, ClickButton or a
 * simulated key, and the outcome is read from the widgets, the recorded dialogs, the applied
 * wallpapers or the settings file on disk.
 */
#include "dialog_recorder.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/gauge.h>
#include <wx/msgout.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

namespace
{
// GoogleTest builds a new fixture for each test. Its members are destroyed in reverse order:
// dialogs first, then state, whose destructor closes the windows still open and deletes Settings.
class MainFrameTest : public ::testing::Test
{
  protected:
    TestAppState state;
    DialogRecorder dialogs;
};

wxString ToolTipOf(wxWindow* window)
{
    return window->GetToolTip() ? window->GetToolTip()->GetTip() : wxString();
}
} // namespace

TEST_F(MainFrameTest, StartsWithTitleMenusAndEmptyStatusFields)
{
    MyFrame* frame = CreateMainWindow();
    EXPECT_EQ(frame, MainFrame);
    EXPECT_EQ(wxT("Zelk"), frame->GetTitle());
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), frame->GetBackgroundColour());
    // Not resizable: the size hints pin the window to the size the layout gave it, and the
    // title bar offers closing and minimising only.
    EXPECT_EQ(frame->GetSize(), frame->GetMinSize());
    EXPECT_EQ(frame->GetSize(), frame->GetMaxSize());
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxMINIMIZE_BOX) && frame->HasFlag(wxCLOSE_BOX));

    ASSERT_EQ(StatusBar, frame->GetStatusBar());
    ASSERT_EQ(3, StatusBar->GetFieldsCount());
    for (int field = 0; field < 3; ++field)
        EXPECT_EQ(wxString(), StatusBar->GetStatusText(field)) << field;

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(2u, bar->GetMenuCount());
    EXPECT_EQ(wxT("&Datei"), bar->GetMenuLabel(0));
    EXPECT_EQ(wxT("&Hilfe"), bar->GetMenuLabel(1));

    struct Item
    {
        int id; // wxID_SEPARATOR for a separator
        const wchar_t* label;
        const wchar_t* help;
        wxItemKind kind;
    };
    const Item fileItems[] = {
        {ID_Refresh, L"&Aktualisieren\tAlt-Enter", L"Wechselt den Hintergrund", wxITEM_NORMAL},
        {wxID_SEPARATOR, L"", L"", wxITEM_SEPARATOR},
        {ID_StartWithNewPic, L"&Immer neues Bild beim Start", L"Immer mit neuem Bild starten",
         wxITEM_CHECK},
        {ID_IncludeSubDirs, L"&Unterverzeichnisse benutzen",
         L"Benutzt auch Unterverzeichnisse von dem angegebenen", wxITEM_CHECK},
        {wxID_SEPARATOR, L"", L"", wxITEM_SEPARATOR},
        {ID_Quit, L"B&eenden\tAlt-X", L"Beendet das Programm", wxITEM_NORMAL},
    };
    const Item helpItems[] = {
        {wxID_HELP, L"&Hilfe Parameter\tF1", L"Listet die Parameter auf", wxITEM_NORMAL},
        {wxID_ABOUT, L"&Über\tA", L"Zeigt Infos über das Programm", wxITEM_NORMAL},
    };
    // An ASSERT returns only from the lambda, so a wrong item count ends the check of that menu
    // before a position it does not have is looked up, while the other menu is still checked.
    const auto checkMenu = [](wxMenu* menu, const Item* items, size_t count)
    {
        ASSERT_EQ(count, menu->GetMenuItemCount());
        for (size_t i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            const wxMenuItem* item = menu->FindItemByPosition(i);
            EXPECT_EQ(items[i].kind, item->GetKind());
            if (items[i].kind == wxITEM_SEPARATOR)
                continue;
            EXPECT_EQ(items[i].id, item->GetId());
            // GetItemLabel keeps the & mnemonics and the accelerator after the tab, so a lost
            // shortcut such as Alt-X fails here too.
            EXPECT_EQ(wxString(items[i].label), item->GetItemLabel());
            EXPECT_EQ(wxString(items[i].help), item->GetHelp());
        }
    };
    checkMenu(bar->GetMenu(0), fileItems, std::size(fileItems));
    checkMenu(bar->GetMenu(1), helpItems, std::size(helpItems));
    EXPECT_EQ(frame->m_fileMenu, bar->GetMenu(0));
}

TEST_F(MainFrameTest, CreatesFifteenControlsInTheDesignsOrder)
{
    // Set before the window is created, so that the folder label checked further down shows this
    // path and not the fixture's picture folder.
    LastFolder = wxString::FromUTF8(state.Dir() / "Bilder");
    MyFrame* frame = CreateMainWindow();

    struct Expected
    {
        const char* kind;
        int id; // wxID_ANY: any id
        // Compared for buttons and texts only, so the empty strings in the spin and gauge rows are
        // placeholders. The nullptr row is the folder label, whose text depends on the temporary
        // folder and is checked after the loop.
        const wchar_t* label;
        const wchar_t* tooltip; // nullptr: not checked
    };
    const Expected expected[] = {
        {"text", wxID_ANY, L"Dieses Programm lädt beim Starten einen neuen Desktop-Hintergrund!",
         nullptr},
        {"text", wxID_ANY, L"Alle", nullptr},
        {"spin", wxID_ANY, L"", L"Setzt die Stunden für den Timer"},
        {"text", wxID_ANY, L"Stunde(n)", nullptr},
        {"spin", wxID_ANY, L"", L"Setzt die Minuten für den Timer"},
        {"text", wxID_ANY, L"Minute(n)  wechseln", nullptr},
        {"button", ID_ToggleTimer, L"Timer starten", nullptr},
        {"gauge", wxID_ANY, L"", nullptr},
        {"button", ID_Refresh, L"Aktualisieren", nullptr},
        {"text", wxID_ANY, nullptr, L"Der aktuelle Ordner"},
        {"button", ID_MinimizeToTray, L"V\nv\n.", nullptr},
        {"button", ID_ChooseFolder, L"Verzeichnis wählen", nullptr},
        {"button", ID_ChooseFile, L"Datei wählen", nullptr},
        {"button", ID_PreviousPicture, L"<<", nullptr},
        {"button", ID_NextPicture, L">>", nullptr},
    };
    const std::vector<wxWindow*> controls = FrameControls(*frame);
    // Row i is compared with the i-th control created, so the counts must agree before anything is
    // indexed. Adding or moving a control means changing its row and the fixed indexes 2, 4, 7 and
    // 9 below.
    ASSERT_EQ(std::size(expected), controls.size());
    for (size_t i = 0; i < controls.size(); ++i)
    {
        SCOPED_TRACE(i);
        wxWindow* control = controls[i];
        const Expected& want = expected[i];
        // wxDynamicCast also accepts derived classes, so a control built on wxSpinCtrl still
        // counts as spin. The first match wins, and a type outside the four becomes other, which
        // no row expects.
        const std::string kind = wxDynamicCast(control, wxButton)       ? "button"
                                 : wxDynamicCast(control, wxSpinCtrl)   ? "spin"
                                 : wxDynamicCast(control, wxGauge)      ? "gauge"
                                 : wxDynamicCast(control, wxStaticText) ? "text"
                                                                        : "other";
        EXPECT_EQ(want.kind, kind);
        if (want.id != wxID_ANY)
        {
            EXPECT_EQ(want.id, control->GetId());
        }
        if (want.label && (kind == "button" || kind == "text"))
        {
            EXPECT_EQ(wxString(want.label), control->GetLabel());
        }
        if (want.tooltip)
        {
            EXPECT_EQ(wxString(want.tooltip), ToolTipOf(control));
        }
    }

    // The folder label shows the picture folder.
    EXPECT_EQ(controls[9], FolderLabel);
    EXPECT_EQ(LastFolder, FolderLabel->GetLabel());

    // Hours 0 to 5, minutes 0 to 59 going round, both at 0; the gauge counts to 100.
    EXPECT_EQ(controls[2], frame->m_hoursSpin);
    EXPECT_EQ(controls[4], frame->m_minutesSpin);
    EXPECT_EQ(0, frame->m_hoursSpin->GetMin());
    EXPECT_EQ(5, frame->m_hoursSpin->GetMax());
    EXPECT_EQ(0, frame->m_hoursSpin->GetValue());
    EXPECT_FALSE(frame->m_hoursSpin->HasFlag(wxSP_WRAP));
    EXPECT_EQ(0, frame->m_minutesSpin->GetMin());
    EXPECT_EQ(59, frame->m_minutesSpin->GetMax());
    EXPECT_EQ(0, frame->m_minutesSpin->GetValue());
    EXPECT_TRUE(frame->m_minutesSpin->HasFlag(wxSP_WRAP));
    EXPECT_EQ(controls[7], frame->m_gauge);
    EXPECT_EQ(100, frame->m_gauge->GetRange());
    EXPECT_EQ(0, frame->m_gauge->GetValue());
}

TEST_F(MainFrameTest, CheckItemsShowTheStoredOptions)
{
    struct Case
    {
        bool startWithNewPic, includeSubDirs;
    };
    // The mixed cases matter most: with one option on and the other off, two swapped items would
    // each show the wrong mark, which equal values would hide.
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.startWithNewPic << c.includeSubDirs);
        StartWithNewPic = c.startWithNewPic;
        IncludeSubDirs = c.includeSubDirs;
        MyFrame* frame = CreateMainWindow();
        EXPECT_EQ(c.startWithNewPic, frame->m_fileMenu->IsChecked(ID_StartWithNewPic));
        EXPECT_EQ(c.includeSubDirs, frame->m_fileMenu->IsChecked(ID_IncludeSubDirs));
        // Deletes this case's window before the next one is made; frame is dangling from here on.
        TestAppState::CloseAllWindows();
    }
}

// ChooseMenu flips the check mark before it sends the command. StoredText reads the file on disk
// afresh, so the handler has to write the change out at once. Expecting 0 after the second choice
// also tells a stored off from a missing key, which would give the fallback text.
TEST_F(MainFrameTest, CheckItemsStoreTheirNewState)
{
    MyFrame* frame = CreateMainWindow();

    ChooseMenu(*frame, ID_StartWithNewPic);
    EXPECT_EQ(wxT("1"), state.StoredText(wxT("Config/StartWithNewPic")));
    ChooseMenu(*frame, ID_StartWithNewPic);
    EXPECT_EQ(wxT("0"), state.StoredText(wxT("Config/StartWithNewPic")));

    ChooseMenu(*frame, ID_IncludeSubDirs);
    EXPECT_TRUE(IncludeSubDirs);
    EXPECT_EQ(wxT("1"), state.StoredText(wxT("Config/IncludeSubDirs")));
    ChooseMenu(*frame, ID_IncludeSubDirs);
    EXPECT_FALSE(IncludeSubDirs);
    EXPECT_EQ(wxT("0"), state.StoredText(wxT("Config/IncludeSubDirs")));
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

// The counts add up over the whole test. The first refresh finds no picture: 1 box, 0 applied.
// With subfolders on, it finds the one below: still 1 box, 1 applied. With them off again, the
// next-picture button finds none: 2 boxes, still 1 applied.
TEST_F(MainFrameTest, SubfolderOptionTakesEffectAtTheNextChange)
{
    const std::string only = state.AddPicture("unten/bild.bmp");
    MyFrame* frame = CreateMainWindow();

    ClickButton(*frame, ID_Refresh);
    ASSERT_EQ(1u, dialogs.Dialogs().size());
    EXPECT_EQ(wxT("Keine Bilder Vorhanden!"), dialogs.Dialogs()[0].message);
    EXPECT_TRUE(state.wallpaper.applied.empty());

    ChooseMenu(*frame, ID_IncludeSubDirs);
    ClickButton(*frame, ID_Refresh);
    EXPECT_EQ(1u, dialogs.Dialogs().size());
    EXPECT_EQ(std::vector<std::string>{only}, state.wallpaper.applied);

    ChooseMenu(*frame, ID_IncludeSubDirs);
    ClickButton(*frame, ID_NextPicture);
    EXPECT_EQ(2u, dialogs.Dialogs().size());
    EXPECT_EQ(1u, state.wallpaper.applied.size());
}

TEST_F(MainFrameTest, HelpListsTheOptionsInAMessageBox)
{
    // As OnInit does: the usage text reaches the user in a message box.
    std::unique_ptr<wxMessageOutput> previous(wxMessageOutput::Set(new wxMessageOutputMessageBox));
    MyFrame* frame = CreateMainWindow();
    ChooseMenu(*frame, wxID_HELP);
    // Set returns the output it replaces, which the caller then owns: the test's message box is
    // deleted and the earlier output goes back to wx. This has to come before the ASSERT below,
    // which could leave the test early.
    delete wxMessageOutput::Set(previous.release());

    ASSERT_EQ(1u, dialogs.Dialogs().size());
    const RecordedDialog& box = dialogs.Dialogs()[0];
    EXPECT_EQ("message", box.kind);
    for (const wchar_t* option : {L"-f", L"--folder", L"-l", L"--loadpicture", L"-t", L"--time",
                                  L"-s", L"--subdirs", L"-m", L"--minimize", L"-e", L"--exit"})
        EXPECT_TRUE(box.message.Contains(option)) << option << " missing in\n" << box.message;
    EXPECT_TRUE(box.message.Contains(L"Startet im angegebenen Ordner")) << box.message;
}

// Unlike ChooseMenu, this sends a key press through the X server, so it also covers the F1
// accelerator. The window is shown, raised and focused first, because the key goes to whatever has
// the focus.
TEST_F(MainFrameTest, F1KeyOpensTheHelp)
{
    std::unique_ptr<wxMessageOutput> previous(wxMessageOutput::Set(new wxMessageOutputMessageBox));
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    frame->SetFocus();
    // Waits about half a second at most and ignores the result: if the window is not reported
    // active, the key is still tried and the check on the dialog decides.
    PumpUntil([&] { return frame->IsActive(); }, 500);

    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_F1);
    // The key arrives later as an event, so events are handled until a box is recorded. The result
    // is kept so that the message output can be restored before the ASSERT.
    const bool shown = PumpUntil([&] { return !dialogs.Dialogs().empty(); });
    delete wxMessageOutput::Set(previous.release());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dialogs.Dialogs()[0].message.Contains(wxT("--loadpicture")));
}

TEST_F(MainFrameTest, QuitAndCloseBoxEndTheWindowWithoutAQuestion)
{
    for (const char* way : {"menu", "close box"})
    {
        SCOPED_TRACE(way);
        MyFrame* frame = CreateMainWindow();
        frame->Show();
        if (std::string(way) == "menu")
            ChooseMenu(*frame, ID_Quit);
        else
            EXPECT_TRUE(frame->Close()); // what the window manager's close box sends
        ASSERT_NE(wxNOT_FOUND, wxTopLevelWindows.IndexOf(frame)); // deleted when idle
        // The deferred deletion runs here. Afterwards frame is only compared as an address and
        // must not be dereferenced.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(wxNOT_FOUND, wxTopLevelWindows.IndexOf(frame));
        EXPECT_TRUE(dialogs.Dialogs().empty());
        // Nothing keeps pointing into the deleted window.
        EXPECT_EQ(nullptr, MainFrame);
        EXPECT_EQ(nullptr, StatusBar);
        EXPECT_EQ(nullptr, FolderLabel);
    }
}
