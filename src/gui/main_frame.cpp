/*
 * Builds the fixed-size main window and turns its menu, button and timer events into picture
 * changes, stored settings and dialogs. The constructor makes the status bar before the controls,
 * since arranging them measures text in the bar, and announces the window through ShowProgramIn
 * only when all of them exist. Other code reaches the window through the globals MainFrame,
 * StatusBar and FolderLabel, which the destructor clears. Hiding depends on the tray icon: the
 * window may vanish only while a host shows the icon or may still turn out to, and otherwise it
 * comes back minimised.
 */
#include "gui/main_frame.h"

#include "core/app/change_wallpaper.h"
#include "core/app/globals.h"
#include "core/app/settings.h"
#include "core/engine/number_text.h"
#include "core/engine/picture_choice.h"
#include "gui/about_dialog.h"
#include "gui/accessible_status_bar.h"
#include "gui/accessible_text.h"
#include "gui/compact_style.h"
#include "gui/folder_choice.h"
#include "gui/main_layout.h"
#include "gui/minimise_at_start.h"
#include "gui/number_spin_ctrl.h"
#include "gui/program_icon.h"
#include "gui/tray_icon.h"
#include "gui/window_globals.h"
#include "gui/window_ids.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

namespace
{
// "3/17" for the third of seventeen pictures.
wxString PositionText(int number, int count)
{
    // The number counts from zero: 2 of 17 gives "3/17".
    return NumberToString(number + 1) + wxT("/") + NumberToString(count);
}
} // namespace

MyFrame* CreateMainWindow()
{
    // A fixed-size window: no resize border and no maximise box.
    const long style = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX;
    return new MyFrame(AppTitle, wxPoint(50, 50),
                       wxSize(kSmallestWindowWidth, kSmallestWindowHeight), style);
}

// The order of the steps matters: the menus exist before their items are ticked, the status bar
// before the controls are arranged, and the timers have their owner before a stored interval
// starts them.
MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style)
{
    // ID_Refresh is bound here for the menu item and below for the button; the event types keep
    // the two apart, and both end in the same handler.
    Bind(wxEVT_MENU, &MyFrame::OnRandomPicture, this, ID_Refresh);
    Bind(wxEVT_MENU, &MyFrame::OnStartWithNewPic, this, ID_StartWithNewPic);
    Bind(wxEVT_MENU, &MyFrame::OnIncludeSubDirs, this, ID_IncludeSubDirs);
    Bind(wxEVT_MENU, &MyFrame::OnQuit, this, ID_Quit);
    Bind(wxEVT_MENU, &MyFrame::OnHelpParameters, this, wxID_HELP);
    Bind(wxEVT_MENU, &MyFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_BUTTON, &MyFrame::OnChooseFolder, this, ID_ChooseFolder);
    Bind(wxEVT_BUTTON, &MyFrame::OnChooseFile, this, ID_ChooseFile);
    Bind(wxEVT_BUTTON, &MyFrame::OnToggleTimer, this, ID_ToggleTimer);
    Bind(wxEVT_BUTTON, &MyFrame::OnPreviousPicture, this, ID_PreviousPicture);
    Bind(wxEVT_BUTTON, &MyFrame::OnNextPicture, this, ID_NextPicture);
    Bind(wxEVT_BUTTON, &MyFrame::OnRandomPicture, this, ID_Refresh);
    Bind(wxEVT_BUTTON, &MyFrame::OnMinimizeToTray, this, ID_MinimizeToTray);
    Bind(wxEVT_TIMER, &MyFrame::OnChangeTimer, this, ID_ChangeTimer);
    Bind(wxEVT_TIMER, &MyFrame::OnCountdownTick, this, ID_TickTimer);
    Bind(wxEVT_TIMER, &MyFrame::OnTrayLost, this, ID_TrayLostTimer);

    SetIcons(ProgramIcons());
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    ApplyCompactStyle(this);
    MainFrame = this;

    CreateMenus();
    if (StartWithNewPic)
        m_fileMenu->Check(ID_StartWithNewPic, true);
    if (IncludeSubDirs)
        m_fileMenu->Check(ID_IncludeSubDirs, true);
    CreateStatusLine();

    m_taskBarIcon = new MyTaskBarIcon(this);
    m_taskBarIcon->SetIcon(ProgramIcon(32), wxT("Zelk"));

    CreateControls();
    // From here on the window shows each change and each new folder.
    ShowProgramIn(this);

    // The ids must match the wxEVT_TIMER bindings above, or the ticks reach no handler.
    m_changeTimer.SetOwner(this, ID_ChangeTimer);
    m_tickTimer.SetOwner(this, ID_TickTimer);
    m_trayLostTimer.SetOwner(this, ID_TrayLostTimer);

    // A stored interval goes through the button's own handler, as if the user had pressed it. Zero
    // leaves the timer off.
    if (TimerSeconds != 0)
    {
        wxCommandEvent unused;
        OnToggleTimer(unused);
    }
}

MyFrame::~MyFrame()
{
    // The icon was given a pointer to this window, so it goes first, while the window is still
    // whole.
    delete m_taskBarIcon;
    // The change operation and the settings store reach the window through these; once it is
    // gone they must see "no window" rather than freed memory.
    ShowProgramIn(nullptr);
    MainFrame = nullptr;
    StatusBar = nullptr;
    FolderLabel = nullptr;
}

// The number counts from zero, as PositionText expects. Needs the status bar, so it may run only
// after CreateStatusLine.
void MyFrame::ShowAppliedPicture(int number, int count)
{
    StatusBar->SetStatusText(PositionText(number, count), 1);
    // A frame's label is its title, so this sets the title bar.
    SetLabel(AppTitle);
    if (m_taskBarIcon)
        m_taskBarIcon->UpdateTooltip(AppTitle);
}

// The label neither resizes itself nor wraps: a path too long for its box is shortened in the
// middle, so the layout stays as arranged.
void MyFrame::ShowFolder(const wxString& folder)
{
    FolderLabel->SetLabel(folder);
}

void MyFrame::CreateMenus()
{
    wxMenuBar* menuBar = new wxMenuBar;
    // The menu bar owns both menus once they are appended; the members only point to them.
    m_fileMenu = new wxMenu;
    m_helpMenu = new wxMenu;

    // The part after the tab is the keyboard shortcut, and the third argument is the help that the
    // frame shows in status field 0 while the item is highlighted.
    m_fileMenu->Append(ID_Refresh, wxT("&Aktualisieren\tAlt-Enter"),
                       wxT("Wechselt den Hintergrund"));
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_StartWithNewPic, wxT("&Immer neues Bild beim Start"),
                       wxT("Immer mit neuem Bild starten"), wxITEM_CHECK);
    m_fileMenu->Append(ID_IncludeSubDirs, wxT("&Unterverzeichnisse benutzen"),
                       wxT("Benutzt auch Unterverzeichnisse von dem angegebenen"), wxITEM_CHECK);
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_Quit, wxT("B&eenden\tAlt-X"), wxT("Beendet das Programm"));

    m_helpMenu->Append(wxID_HELP, wxT("&Hilfe Parameter\tF1"), wxT("Listet die Parameter auf"));
    m_helpMenu->Append(wxID_ABOUT, L"&Über\tA", L"Zeigt Infos über das Programm");

    menuBar->Append(m_fileMenu, wxT("&Datei"));
    menuBar->Append(m_helpMenu, wxT("&Hilfe"));
    SetMenuBar(menuBar);
}

// Field 0 holds the menu help, field 1 the picture's position and field 2 the countdown.
void MyFrame::CreateStatusLine()
{
    StatusBar = new AccessibleStatusBar(this);
    StatusBar->SetFieldsCount(3);
    // Negative widths are shares of what the fixed field leaves: with 400 pixels, 360 remain,
    // about 240 for field 0 and 120 for field 1.
    const int widths[3] = {-2, -1, 40}; // the countdown field grows to fit when arranged
    StatusBar->SetStatusWidths(3, widths);
    SetStatusBar(StatusBar);
}

// Buttons as wide as their labels: with GTK's default minimum width the rows would not fit the
// fixed client area.
constexpr long kButtonStyle = wxBU_EXACTFIT;

void MyFrame::CreateControls()
{
    // Created row by row, left to right: the order is also the keyboard order. Then placed by
    // their natural sizes.
    const wxPoint at = wxDefaultPosition;
    const wxSize natural = wxDefaultSize;
    MainControls c;

    c.intro = new wxStaticText(
        this, wxID_ANY, L"Dieses Programm lädt beim Starten einen neuen Desktop-Hintergrund!", at,
        natural, wxALIGN_CENTRE);
    c.every = new wxStaticText(this, wxID_ANY, wxT("Alle"), at, natural, 0);

    // Hours stop at 0 and 5, while the minutes below wrap from 59 to 0 and back.
    m_hoursSpin = new NumberSpinCtrl(this, wxID_ANY, wxT("0"), at, natural, wxSP_VERTICAL, 0, 5, 0);
    m_hoursSpin->SetToolTip(L"Setzt die Stunden für den Timer");
    SetAccessibleName(m_hoursSpin, L"Stunden für den Timer");

    c.hoursLabel = new wxStaticText(this, wxID_ANY, wxT("Stunde(n)"), at, natural, 0);

    m_minutesSpin = new NumberSpinCtrl(this, wxID_ANY, wxT("0"), at, natural,
                                       wxSP_VERTICAL | wxSP_WRAP, 0, 59, 0);
    m_minutesSpin->SetToolTip(L"Setzt die Minuten für den Timer");
    SetAccessibleName(m_minutesSpin, L"Minuten für den Timer");

    c.minutesLabel = new wxStaticText(this, wxID_ANY, wxT("Minute(n)  wechseln"), at, natural, 0);

    m_timerButton =
        new wxButton(this, ID_ToggleTimer, wxT("Timer starten"), at, natural, kButtonStyle);
    m_timerButton->SetToolTip(
        wxT("Startet bzw. Stoppt den Timer,\nder nach einer bestimmten Zeit das Bild wechselt"));

    m_gauge = new wxGauge(this, wxID_ANY, 100, at, natural, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_gauge->SetToolTip(L"Zeigt an wann das nächste mal das Bild gewechselt wird");
    SetAccessibleName(m_gauge, L"Zeit bis zum nächsten Bildwechsel");

    c.refreshButton =
        new wxButton(this, ID_Refresh, wxT("Aktualisieren"), at, natural, kButtonStyle);
    c.refreshButton->SetToolTip(wxT("Wechselt das Bild direkt"));

    // Kept in a global because ShowFolder writes to it later. Without automatic resizing, a new
    // folder's text cannot change the size that ArrangeControls gave it.
    FolderLabel = new wxStaticText(this, wxID_ANY, LastFolder, at, natural,
                                   wxALIGN_CENTRE | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    FolderLabel->SetToolTip(wxT("Der aktuelle Ordner"));

    // The three-line label makes the button narrow and tall.
    c.trayButton = new wxButton(this, ID_MinimizeToTray, wxT("V\nv\n."), at, natural, kButtonStyle);
    c.trayButton->SetToolTip(wxT("Minimiert das Programm in den Tray"));
    SetAccessibleName(c.trayButton, L"In den Tray minimieren");

    c.folderButton =
        new wxButton(this, ID_ChooseFolder, L"Verzeichnis wählen", at, natural, kButtonStyle);
    c.folderButton->SetToolTip(wxT("Das Verzeichnis wechseln..."));

    c.fileButton = new wxButton(this, ID_ChooseFile, L"Datei wählen", at, natural, kButtonStyle);
    c.fileButton->SetToolTip(wxT("Eine Datei wählen\n(Das Verzeichnis wird automatisch bestimmt)"));

    c.previousButton = new wxButton(this, ID_PreviousPicture, wxT("<<"), at, natural, kButtonStyle);
    c.previousButton->SetToolTip(L"Geht ein Bild zurück");
    SetAccessibleName(c.previousButton, L"Ein Bild zurück");

    c.nextButton = new wxButton(this, ID_NextPicture, wxT(">>"), at, natural, kButtonStyle);
    c.nextButton->SetToolTip(wxT("Geht ein Bild vor"));
    SetAccessibleName(c.nextButton, L"Ein Bild vor");

    ArrangeControls(c);
}

// Asks each control for its natural size, lets ComputeMainLayout turn the sizes into boxes, then
// places the controls and fits the window around them. All controls and the status bar must exist
// by now.
void MyFrame::ArrangeControls(const MainControls& c)
{
    NaturalSizes n;
    n.intro = c.intro->GetBestSize();
    n.every = c.every->GetBestSize();
    n.hours = m_hoursSpin->GetBestSize();
    n.hoursLabel = c.hoursLabel->GetBestSize();
    n.minutes = m_minutesSpin->GetBestSize();
    n.minutesLabel = c.minutesLabel->GetBestSize();
    // The button must also hold its other label.
    const wxSize startSize = m_timerButton->GetBestSize();
    m_timerButton->SetLabel(wxT("Timer stoppen"));
    // The best size is cached, so without this the measurement could still be the one for the
    // first label.
    m_timerButton->InvalidateBestSize();
    n.timerButton = m_timerButton->GetBestSize();
    // Takes the larger value in each direction: 90x30 and 96x28 give 96x30.
    n.timerButton.IncTo(startSize);
    m_timerButton->SetLabel(wxT("Timer starten"));
    n.gauge = m_gauge->GetBestSize();
    n.refreshButton = c.refreshButton->GetBestSize();
    n.folderLabel = FolderLabel->GetBestSize();
    n.trayButton = c.trayButton->GetBestSize();
    n.folderButton = c.folderButton->GetBestSize();
    n.fileButton = c.fileButton->GetBestSize();
    n.previousButton = c.previousButton->GetBestSize();
    n.nextButton = c.nextButton->GetBestSize();
    // The longest interval the spin controls allow is 5 * 60 + 59 = 359 minutes, so this text is
    // the widest to reserve room for. It is measured on the status bar because that is where it is
    // drawn.
    n.countdownTextWidth = StatusBar->GetTextExtent(wxT("-359:59")).x;

    // The client area still has the size from CreateMainWindow here; the layout answers with the
    // one it needs.
    const MainLayout l = ComputeMainLayout(n, GetClientSize());
    // Pairs each control with its computed box. A control added to the window needs an entry here
    // too, or it stays unplaced.
    const std::pair<wxWindow*, ControlBox> boxes[] = {
        {c.intro, l.intro},
        {c.every, l.every},
        {m_hoursSpin, l.hours},
        {c.hoursLabel, l.hoursLabel},
        {m_minutesSpin, l.minutes},
        {c.minutesLabel, l.minutesLabel},
        {m_timerButton, l.timerButton},
        {m_gauge, l.gauge},
        {c.refreshButton, l.refreshButton},
        {FolderLabel, l.folderLabel},
        {c.trayButton, l.trayButton},
        {c.folderButton, l.folderButton},
        {c.fileButton, l.fileButton},
        {c.previousButton, l.previousButton},
        {c.nextButton, l.nextButton},
    };
    for (const auto& [window, box] : boxes)
        window->SetSize(wxRect(box.pos, box.size));

    // The same shares as in CreateStatusLine, now with the measured width for the countdown.
    const int widths[3] = {-2, -1, l.countdownFieldWidth};
    StatusBar->SetStatusWidths(3, widths);

    // Grow beyond the smallest window only where GTK's controls need more room, and keep the
    // size fixed.
    SetClientSize(l.client);
    // Equal minimum and maximum sizes forbid resizing. This must follow SetClientSize, because
    // GetSize has to return the final size.
    SetSizeHints(GetSize(), GetSize());
}

void MyFrame::OnRandomPicture(wxCommandEvent&)
{
    ChangeWallpaper(kRandomPicture, wxEmptyString);
}

void MyFrame::OnNextPicture(wxCommandEvent&)
{
    // The step is relative to LastNumber, which this handler leaves unchanged itself.
    ChangeWallpaper(LastNumber + 1, wxEmptyString);
}

void MyFrame::OnPreviousPicture(wxCommandEvent&)
{
    ChangeWallpaper(LastNumber - 1, wxEmptyString);
}

void MyFrame::OnStartWithNewPic(wxCommandEvent&)
{
    // The menu has already switched the tick when the event arrives, so this stores the new state.
    // The global StartWithNewPic is not touched here.
    WriteSetting(wxT("Config/StartWithNewPic"), m_fileMenu->IsChecked(ID_StartWithNewPic));
}

void MyFrame::OnIncludeSubDirs(wxCommandEvent&)
{
    // The global is updated along with the stored setting, so the running program sees the new
    // choice without a restart. The picture shown stays as it is.
    IncludeSubDirs = m_fileMenu->IsChecked(ID_IncludeSubDirs);
    WriteSetting(wxT("Config/IncludeSubDirs"), IncludeSubDirs);
}

void MyFrame::OnQuit(wxCommandEvent&)
{
    // A forced close, which a close handler cannot veto.
    Close(true);
}

void MyFrame::OnHelpParameters(wxCommandEvent&)
{
    // The text goes to the message output that BeginGuiRun installed, so it appears in a box.
    Options.Usage();
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutDialog();
}

void MyFrame::OnChooseFolder(wxCommandEvent&)
{
    ChooseFolder(this);
}

void MyFrame::OnChooseFile(wxCommandEvent&)
{
    ChooseFile(this);
}

void MyFrame::OnMinimizeToTray(wxCommandEvent&)
{
    HideToTray();
}

// Hides the window when its icon can bring it back or the tray's answer is still open; with a
// settled "no host" it is minimised instead, so that the user can still find it.
void MyFrame::HideToTray()
{
    // Where the tray does not know yet whether a host shows its icon, the window is hidden;
    // OnTrayReachChanged brings it back minimised should no host show it.
    if (m_taskBarIcon->IsReachable() || !m_taskBarIcon->IsReachSettled())
        Show(false);
    else
        Iconize(true);
}

void MyFrame::StartHidden()
{
    // Set before the check below, which then skips the wait for a returning icon.
    m_hiddenSinceStart = true;
    // The tray may have settled already, in which case no further report need come. While it is
    // unsettled, this call changes nothing and the window stays hidden.
    OnTrayReachChanged();
}

// Decides anew whether a hidden window is stranded, meaning that the tray has settled and no host
// shows the icon. A stranded window comes back minimised, at once after a hidden start and
// otherwise after kTrayReturnMillis. Repeated reports during that wait do not restart it.
void MyFrame::OnTrayReachChanged()
{
    if (IsShown() || !m_taskBarIcon->IsReachSettled() || m_taskBarIcon->IsReachable())
    {
        // Also cancels a wait begun earlier, as when the icon is back or the window is shown
        // again.
        m_trayLostTimer.Stop();
        return;
    }
    // A panel that restarts shows the icon again a moment later; a window hidden since the
    // start has no icon to wait for.
    if (m_hiddenSinceStart)
        ShowMinimised(*this);
    else if (!m_trayLostTimer.IsRunning())
        m_trayLostTimer.StartOnce(kTrayReturnMillis);
}

void MyFrame::OnTrayLost(wxTimerEvent&)
{
    // The state is tested again because the window or the tray may have changed by the time this
    // event is handled.
    if (!IsShown() && m_taskBarIcon->IsReachSettled() && !m_taskBarIcon->IsReachable())
        ShowMinimised(*this);
}
