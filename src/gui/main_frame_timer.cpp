// The change timer of the main window: start/stop, the one-second countdown and the change.

#include "core/app/change_wallpaper.h"
#include "core/app/globals.h"
#include "core/engine/countdown.h"
#include "core/engine/picture_choice.h"
#include "gui/main_frame.h"
#include "gui/tray_icon.h"
#include "gui/window_globals.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>

namespace
{
void SetTrayTooltip(MyFrame& frame, const wxString& text)
{
    if (frame.m_taskBarIcon)
        frame.m_taskBarIcon->UpdateTooltip(text);
}

void SetCountdownField(const wxString& text)
{
    if (StatusBar)
        StatusBar->SetStatusText(text, 2);
}
} // namespace

void MyFrame::OnToggleTimer(wxCommandEvent&)
{
    if (TimerRunning)
    {
        m_changeTimer.Stop();
        TimerRunning = false;
        TimerSeconds = 0; // later starts take the interval from the spin controls
        m_hoursSpin->Enable(true);
        m_minutesSpin->Enable(true);
        m_timerButton->SetLabel(wxT("Timer starten"));
        m_tickTimer.Stop();
        m_gauge->SetValue(0);
        SetCountdownField(wxEmptyString);
        SetTrayTooltip(*this, wxT("Zelk"));
        return;
    }

    const long long interval =
        TimerIntervalMillis(TimerSeconds, m_hoursSpin->GetValue(), m_minutesSpin->GetValue());
    if (interval == 0)
        return;
    // An interval the toolkit's timer cannot take (negative, or beyond a 32-bit count of
    // milliseconds) leaves the timer off, as a refused start does.
    if (!IsUsableInterval(interval) || !m_changeTimer.Start(static_cast<int>(interval), false))
        return;
    TimerRunning = true;
    m_hoursSpin->Enable(false);
    m_minutesSpin->Enable(false);
    m_timerButton->SetLabel(wxT("Timer stoppen"));
    m_tickTimer.Start(1000, false);
    SecondsElapsed = 0;
    SecondsTotal = static_cast<int>(interval / 1000);
    SecondsLeft = SecondsTotal;
    m_gauge->SetRange(SecondsTotal);
    m_gauge->SetValue(0);
    const wxString countdown = CountdownText(SecondsLeft);
    SetCountdownField(countdown);
    SetTrayTooltip(*this, wxT("Zelk:\n") + countdown);
}

void MyFrame::OnCountdownTick(wxTimerEvent&)
{
    AdvanceCountdown(SecondsElapsed, SecondsLeft, SecondsTotal);
    const wxString countdown = CountdownText(SecondsLeft);
    // Nobody sees a hidden window's gauge and status field: they catch up when it is shown
    // (Show). Redrawing them every second would be a good part of what the program does while
    // it sits in the tray.
    if (IsShown())
        ShowCountdown(countdown);
    SetTrayTooltip(*this, AppTitle + wxT("\n") + countdown);
}

void MyFrame::ShowCountdown(const wxString& countdown)
{
    m_gauge->SetValue(SecondsElapsed);
    SetCountdownField(countdown);
}

bool MyFrame::Show(bool show)
{
    if (show && TimerRunning)
        ShowCountdown(CountdownText(SecondsLeft));
    if (show)
        m_hiddenSinceStart = false;
    return wxFrame::Show(show);
}

void MyFrame::OnChangeTimer(wxTimerEvent&)
{
    SecondsElapsed = 0;
    SecondsLeft = SecondsTotal;
    ChangeWallpaper(kRandomPicture, wxEmptyString);
}
