#pragma once

#include "core/app/program_view.h"

#include <wx/frame.h>
#include <wx/timer.h>

class MyTaskBarIcon;
class wxButton;
class wxGauge;
class wxMenu;
class wxSpinCtrl;
class wxStaticText;

/// The program's one main window: a small fixed-size frame with two menus, a three-field
/// status bar and fifteen controls at fixed positions. It owns the tray icon and both timers,
/// and is the view that shows each change and each new folder.
class MyFrame : public wxFrame, public ProgramView
{
  public:
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~MyFrame() override;

    // Public so that the change operation reaches the tray icon and the settings handlers
    // read the check marks.
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_helpMenu = nullptr;
    MyTaskBarIcon* m_taskBarIcon = nullptr;
    wxTimer m_changeTimer;
    wxTimer m_tickTimer;
    wxSpinCtrl* m_hoursSpin = nullptr;
    wxSpinCtrl* m_minutesSpin = nullptr;
    wxButton* m_timerButton = nullptr;
    wxGauge* m_gauge = nullptr;

    void OnRandomPicture(wxCommandEvent& event);
    void OnStartWithNewPic(wxCommandEvent& event);
    void OnIncludeSubDirs(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnHelpParameters(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnChooseFolder(wxCommandEvent& event);
    void OnChooseFile(wxCommandEvent& event);
    void OnToggleTimer(wxCommandEvent& event);
    void OnPreviousPicture(wxCommandEvent& event);
    void OnNextPicture(wxCommandEvent& event);
    void OnMinimizeToTray(wxCommandEvent& event);
    void OnChangeTimer(wxTimerEvent& event);
    void OnCountdownTick(wxTimerEvent& event);

    /// Hides the window to the tray; where the desktop has no notification area, minimises it
    /// instead, since a hidden window could not be brought back.
    void HideToTray();
    /// Leaves the window hidden at start (-m), or minimised where there is no notification
    /// area.
    void StartHidden();
    /// The tray icon's host came or went, or the tray now knows whether one shows the icon: a
    /// hidden window no host can bring back is shown minimised.
    void OnTrayReachChanged();

    /// Shows or hides the window; shown again, its countdown displays catch up on the ticks
    /// they skipped while it was hidden.
    bool Show(bool show = true) override;

    /// A successful change: the title (already in AppTitle), the position and the tray tooltip.
    void ShowAppliedPicture(int number, int count) override;
    /// The folder label.
    void ShowFolder(const wxString& folder) override;

  private:
    // The gauge and the status field's countdown, from the countdown globals.
    void ShowCountdown(const wxString& countdown);
    void OnTrayLost(wxTimerEvent& event);

    // How long a hidden window waits for its tray icon to come back before it shows minimised.
    static constexpr int kTrayReturnMillis = 3000;
    wxTimer m_trayLostTimer;
    bool m_hiddenSinceStart = false; // by -m, and not shown since

    // The controls that no member keeps, for placing them after creation.
    struct MainControls
    {
        wxStaticText *intro, *every, *hoursLabel, *minutesLabel;
        wxButton *refreshButton, *trayButton, *folderButton, *fileButton, *previousButton,
            *nextButton;
    };

    void CreateMenus();
    void CreateStatusLine();
    void CreateControls();
    void ArrangeControls(const MainControls& controls);
};

/// Creates the main window as the program shows it: its title, place, size and style. The
/// application object and the window's tests both make it here.
MyFrame* CreateMainWindow();
