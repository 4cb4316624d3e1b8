#include "dialog_recorder.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/statusbr.h>

namespace
{
// Where the picture of the window goes: the build's screenshot folder when the test runs under
// ctest, else the working folder.
wxString ScreenshotPath()
{
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return wxT("main-window.png");
    wxFileName::Mkdir(wxString::FromUTF8(dir), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return wxString::FromUTF8(dir) + wxT("/main-window.png");
}

wxString Describe(wxWindow* window)
{
    const wxRect r = window->GetRect();
    return wxString::Format(wxT("%s \"%s\" at %d,%d %dx%d"), window->GetClassInfo()->GetClassName(),
                            window->GetLabel(), r.x, r.y, r.width, r.height);
}
} // namespace

TEST(Screenshot, RunningWindowShowsEveryControlApart)
{
    TestAppState state;
    DialogRecorder dialogs;
    state.AddPicture("strand.jpg");
    state.AddPicture("berge.bmp");
    state.AddPicture("wald.jpg");
    state.wallpaper.UseRealDesktop();
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");

    MyFrame* frame = CreateMainWindow();
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    ClickButton(*frame, ID_NextPicture);
    ClickButton(*frame, ID_NextPicture);
    TimerSeconds = 299;
    ClickButton(*frame, ID_ToggleTimer);
    for (int i = 0; i < 3; ++i)
    {
        wxTimerEvent tick(frame->m_tickTimer);
        frame->OnCountdownTick(tick);
    }
    ASSERT_TRUE(dialogs.Dialogs().empty()) << dialogs.Dialogs()[0].message;
    ASSERT_TRUE(TimerRunning);
    ASSERT_EQ(wxT("4:56"), StatusField(2));

    // Let GTK lay out and paint everything before reading the screen.
    frame->Refresh();
    frame->Update();
    PumpUntil([] { return false; }, 500);

    const std::vector<wxWindow*> controls = FrameControls(*frame);
    ASSERT_EQ(15u, controls.size());
    const wxRect client(wxPoint(0, 0), frame->GetClientSize());
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const wxRect box = controls[i]->GetRect();
        EXPECT_TRUE(controls[i]->IsShownOnScreen()) << Describe(controls[i]);
        EXPECT_TRUE(client.Contains(box)) << Describe(controls[i]) << " outside the client "
                                          << client.width << "x" << client.height;
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            EXPECT_FALSE(box.Intersects(controls[j]->GetRect()))
                << Describe(controls[i]) << " overlaps " << Describe(controls[j]);
        }
    }
    // The countdown field is wide enough for its text.
    wxRect countdownField;
    ASSERT_TRUE(StatusBar->GetFieldRect(2, countdownField));
    EXPECT_GE(countdownField.width, StatusBar->GetTextExtent(StatusField(2)).x);

    // The window as it is on screen, its title bar left to the window manager (none here).
    const wxRect onScreen = frame->GetScreenRect();
    wxBitmap shot(onScreen.width, onScreen.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        ASSERT_TRUE(
            memory.Blit(0, 0, onScreen.width, onScreen.height, &screen, onScreen.x, onScreen.y));
    }
    const wxImage image = shot.ConvertToImage();
    const wxString path = ScreenshotPath();
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    std::cerr << "screenshot: " << path.utf8_string() << "\n";

    // Something was painted: text, buttons and the gauge give many different colours.
    std::set<unsigned long> colours;
    for (int y = 0; y < image.GetHeight(); y += 2)
    {
        for (int x = 0; x < image.GetWidth(); x += 2)
            colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                           image.GetBlue(x, y));
    }
    EXPECT_GT(colours.size(), 20u);
}
