/*
 * Drives the main window's countdown by hand and checks what each step leaves in the two wxTimers,
 * the controls, the tray tooltip and the global counters. A test usually sets TimerSeconds or the
 * spin controls, clicks ID_ToggleTimer, then delivers ticks through the fixture's helper.
 * TimerRunning, TimerSeconds and the Seconds counters are globals that outlive a frame, so the
 * table-driven tests close the window and reset what they changed before the next row.
 */
#include "dialog_recorder.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>

namespace
{
class TimerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        state.AddPicture("a.bmp");
        state.AddPicture("b.bmp");
    }

    // The handlers are driven directly: the tests never wait for a real interval.
    static void Tick(MyFrame& frame)
    {
        // The event is built from the frame's own tick timer and handed straight to the handler,
        // so one call is one counted second, whatever the clock says.
        wxTimerEvent tick(frame.m_tickTimer);
        frame.OnCountdownTick(tick);
    }

    // The gauge's range is left to the callers because it depends on the past: 100 if no start
    // succeeded, the last interval after a stop.
    static void ExpectStopped(MyFrame& frame)
    {
        EXPECT_FALSE(TimerRunning);
        EXPECT_FALSE(frame.m_changeTimer.IsRunning());
        EXPECT_FALSE(frame.m_tickTimer.IsRunning());
        EXPECT_TRUE(frame.m_hoursSpin->IsEnabled());
        EXPECT_TRUE(frame.m_minutesSpin->IsEnabled());
        EXPECT_EQ(wxT("Timer starten"), frame.m_timerButton->GetLabel());
        EXPECT_EQ(0, frame.m_gauge->GetValue());
        EXPECT_EQ(wxString(), StatusField(2));
    }

    TestAppState state;
    DialogRecorder dialogs;
};
} // namespace

TEST_F(TimerTest, StartTakesTheIntervalFromTheOptionOrTheSpinControls)
{
    struct Case
    {
        long timerSeconds;
        int hours, minutes;
        int wantSeconds;
        const char* wantCountdown;
    };
    // The countdown is minutes:seconds without padding, and hours are folded into the minutes: 2 h
    // 30 min is 9000 s, shown as "150:0". A timerSeconds of 0 lets the spin controls decide.
    const Case cases[] = {
        {0, 0, 5, 300, "5:0"},
        {0, 1, 0, 3600, "60:0"},
        {0, 2, 30, 9000, "150:0"},
        {299, 0, 0, 299, "4:59"},
        {60, 3, 7, 60, "1:0"},                // -t wins over the spin controls
        {2147483, 0, 0, 2147483, "35791:23"}, // the largest -t a 32-bit count takes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.timerSeconds << " " << c.hours << ":" << c.minutes);
        MyFrame* frame = CreateMainWindow();
        // Set only after the window exists: a frame created with a non-zero TimerSeconds starts
        // the timer itself, and the click below would then stop it.
        TimerSeconds = c.timerSeconds;
        frame->m_hoursSpin->SetValue(c.hours);
        frame->m_minutesSpin->SetValue(c.minutes);
        ClickButton(*frame, ID_ToggleTimer);

        EXPECT_TRUE(TimerRunning);
        EXPECT_TRUE(frame->m_changeTimer.IsRunning());
        EXPECT_FALSE(frame->m_changeTimer.IsOneShot());
        // The product is computed in int. The largest row gives 2147483000, just under the limit
        // of 2147483647; one second more would overflow.
        EXPECT_EQ(c.wantSeconds * 1000, frame->m_changeTimer.GetInterval());
        EXPECT_TRUE(frame->m_tickTimer.IsRunning());
        EXPECT_EQ(1000, frame->m_tickTimer.GetInterval());
        EXPECT_FALSE(frame->m_tickTimer.IsOneShot());
        EXPECT_FALSE(frame->m_hoursSpin->IsEnabled());
        EXPECT_FALSE(frame->m_minutesSpin->IsEnabled());
        EXPECT_EQ(wxT("Timer stoppen"), frame->m_timerButton->GetLabel());
        EXPECT_EQ(0, SecondsElapsed);
        EXPECT_EQ(c.wantSeconds, SecondsTotal);
        EXPECT_EQ(c.wantSeconds, SecondsLeft);
        EXPECT_EQ(c.wantSeconds, frame->m_gauge->GetRange());
        EXPECT_EQ(0, frame->m_gauge->GetValue());
        EXPECT_EQ(wxString(c.wantCountdown), StatusField(2));
        EXPECT_EQ(wxT("Zelk:\n") + wxString(c.wantCountdown), SeeTrayIcon().tooltip);
        EXPECT_TRUE(state.wallpaper.applied.empty()); // starting changes nothing yet
        // The resets matter to the next row: a leftover TimerSeconds would make the new frame
        // start on its own.
        TestAppState::CloseAllWindows();
        TimerRunning = false;
        TimerSeconds = 0;
    }
}

TEST_F(TimerTest, UnusableIntervalsLeaveTheTimerOff)
{
    struct Case
    {
        const char* what;
        long timerSeconds;
        int hours, minutes;
    };
    // The second and third rows offer a usable 10 minutes on the spin controls, proving that a bad
    // -t doesn't fall back to them. 2147484 s is 2147484000 ms, 353 past the 32-bit signed
    // maximum.
    const Case cases[] = {
        {"zero on both spin controls", 0, 0, 0},
        {"negative -t", -5, 0, 10},
        {"-t beyond a 32-bit count of milliseconds", 2147484, 0, 10},
        {"-t far beyond it", 5000000000L, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MyFrame* frame = CreateMainWindow();
        TimerSeconds = c.timerSeconds;
        frame->m_hoursSpin->SetValue(c.hours);
        frame->m_minutesSpin->SetValue(c.minutes);
        ClickButton(*frame, ID_ToggleTimer);
        ExpectStopped(*frame);
        EXPECT_EQ(100, frame->m_gauge->GetRange());
        EXPECT_EQ(wxT("Zelk"), SeeTrayIcon().tooltip);
        // A refused start keeps the option's value, whereas stopping a running timer sets it to 0.
        EXPECT_EQ(c.timerSeconds, TimerSeconds);
        TestAppState::CloseAllWindows();
        TimerSeconds = 0;
    }
}

TEST_F(TimerTest, StopResetsEverythingButTheGaugeRange)
{
    MyFrame* frame = CreateMainWindow();
    // Ticks reach the gauge and the status field only while the window is shown.
    frame->Show();
    TimerSeconds = 120;
    ClickButton(*frame, ID_ToggleTimer);
    Tick(*frame);
    Tick(*frame);
    EXPECT_EQ(2, frame->m_gauge->GetValue());

    ClickButton(*frame, ID_ToggleTimer);
    ExpectStopped(*frame);
    EXPECT_EQ(120, frame->m_gauge->GetRange());
    EXPECT_EQ(0, TimerSeconds);
    EXPECT_EQ(wxT("Zelk"), SeeTrayIcon().tooltip);

    // -t is forgotten: the next start reads the spin controls.
    frame->m_minutesSpin->SetValue(2);
    // With TimerSeconds back at 0, the 2 minutes on the spin control give 2 * 60 * 1000 ms.
    ClickButton(*frame, ID_ToggleTimer);
    EXPECT_TRUE(TimerRunning);
    EXPECT_EQ(120000, frame->m_changeTimer.GetInterval());
}

TEST_F(TimerTest, TicksCountDownPastZero)
{
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    ClickButton(*frame, ID_NextPicture); // gives the tooltip a picture name
    ASSERT_NE(wxT("Zelk"), AppTitle);
    TimerSeconds = 3;
    ClickButton(*frame, ID_ToggleTimer);

    struct Step
    {
        int elapsed, left;
        const char* countdown;
    };
    // Elapsed stops at the total of 3 so the gauge stays full, while the seconds left go on below
    // zero. "0:-1" is what truncating division yields: -1 / 60 is 0 and -1 % 60 is -1.
    const Step steps[] = {
        {1, 2, "0:2"}, {2, 1, "0:1"}, {3, 0, "0:0"}, {3, -1, "0:-1"}, {3, -2, "0:-2"}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.countdown);
        Tick(*frame);
        EXPECT_EQ(s.elapsed, SecondsElapsed);
        EXPECT_EQ(s.left, SecondsLeft);
        EXPECT_EQ(s.elapsed, frame->m_gauge->GetValue());
        EXPECT_EQ(wxString(s.countdown), StatusField(2));
        EXPECT_EQ(AppTitle + wxT("\n") + s.countdown, SeeTrayIcon().tooltip);
    }
}

TEST_F(TimerTest, ChangeEventRestartsTheCountdownAndChangesThePicture)
{
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    TimerSeconds = 299;
    ClickButton(*frame, ID_ToggleTimer);
    for (int i = 0; i < 10; ++i)
        Tick(*frame);
    // Makes sure the countdown has moved (299 - 10), so that the reset checked below can be seen.
    ASSERT_EQ(289, SecondsLeft);

    // Sent the way the toolkit delivers it, through the frame's event table.
    wxTimerEvent change(frame->m_changeTimer);
    frame->ProcessWindowEvent(change);
    EXPECT_EQ(0, SecondsElapsed);
    EXPECT_EQ(299, SecondsLeft);
    EXPECT_EQ(299, SecondsTotal);
    // Starting applies no wallpaper, so the single entry comes from the change event.
    ASSERT_EQ(1u, state.wallpaper.applied.size());
    EXPECT_NE(wxT("Zelk"), frame->GetTitle());
    EXPECT_TRUE(TimerRunning);

    Tick(*frame);
    EXPECT_EQ(wxT("4:58"), StatusField(2));
    EXPECT_EQ(1, frame->m_gauge->GetValue());
}

TEST_F(TimerTest, FrameStartsTheTimerWhenGivenSeconds)
{
    // Set before the frame is created, which starts the timer without a click.
    TimerSeconds = 90;
    MyFrame* frame = CreateMainWindow();
    EXPECT_TRUE(TimerRunning);
    EXPECT_TRUE(frame->m_changeTimer.IsRunning());
    EXPECT_EQ(90000, frame->m_changeTimer.GetInterval());
    EXPECT_EQ(wxT("Timer stoppen"), frame->m_timerButton->GetLabel());
    EXPECT_EQ(wxT("1:30"), StatusField(2));
    EXPECT_EQ(90, frame->m_gauge->GetRange());
    EXPECT_EQ(wxT("Zelk:\n1:30"), SeeTrayIcon().tooltip);
}

TEST_F(TimerTest, AHiddenWindowsDisplaysCatchUpWhenItIsShown)
{
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    TimerSeconds = 120;
    ClickButton(*frame, ID_ToggleTimer);
    Tick(*frame);
    ASSERT_EQ(wxT("1:59"), StatusField(2));

    frame->Hide();
    for (int i = 0; i < 3; ++i)
        Tick(*frame);
    // The tray's tooltip follows every tick; the hidden displays wait.
    EXPECT_EQ(AppTitle + wxT("\n1:56"), SeeTrayIcon().tooltip);
    // Both still show the first tick, although four have been counted: 120 - 4 = 116 s, or 1:56 in
    // the tooltip.
    EXPECT_EQ(1, frame->m_gauge->GetValue());
    EXPECT_EQ(wxT("1:59"), StatusField(2));

    frame->Show();
    // No tick comes in between, so showing the window must itself bring the displays up to date.
    EXPECT_EQ(4, frame->m_gauge->GetValue());
    EXPECT_EQ(wxT("1:56"), StatusField(2));

    // Stopped while hidden, the window shows the stopped state.
    frame->Hide();
    // Before this click the gauge stands at 4 and the field at "1:56"; both must be cleared once
    // the window is shown again.
    ClickButton(*frame, ID_ToggleTimer);
    frame->Show();
    ExpectStopped(*frame);
}
