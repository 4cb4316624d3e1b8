/*
 * Builds the main window and turns its menu, button and timer events into calls to the wallpaper,
 * folder and settings functions. The constructor makes the menus, status bar, tray icon and
 * controls in turn, then starts the timer if one was configured. The event table routes by ID, so
 * a menu entry and a button can share a handler. The picture handlers work out a number from
 * LastNumber and pass it to ChangeWallpaper. The two check items also write their state to the
 * settings.
 */
#include "ui/main_frame.h"

#include "app/globals.h"
#include "app/settings.h"
#include "engine/countdown.h"
#include "engine/picture_choice.h"
#include "ui/about_dialog.h"
#include "ui/change_wallpaper.h"
#include "ui/compact_style.h"
#include "ui/folder_choice.h"
#include "ui/main_layout.h"
#include "ui/program_icon.h"
#include "ui/tray_icon.h"
#include "ui/window_ids.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/taskbar.h>

// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(ID_Refresh, MyFrame::OnRandomPicture)
    EVT_MENU(ID_StartWithNewPic, MyFrame::OnStartWithNewPic)
    EVT_MENU(ID_IncludeSubDirs, MyFrame::OnIncludeSubDirs)
    EVT_MENU(ID_Quit, MyFrame::OnQuit)
    EVT_MENU(wxID_HELP, MyFrame::OnHelpParameters)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_BUTTON(ID_ChooseFolder, MyFrame::OnChooseFolder)
    EVT_BUTTON(ID_ChooseFile, MyFrame::OnChooseFile)
    EVT_BUTTON(ID_ToggleTimer, MyFrame::OnToggleTimer)
    EVT_BUTTON(ID_PreviousPicture, MyFrame::OnPreviousPicture)
    EVT_BUTTON(ID_NextPicture, MyFrame::OnNextPicture)
    EVT_BUTTON(ID_Refresh, MyFrame::OnRandomPicture)
    EVT_BUTTON(ID_MinimizeToTray, MyFrame::OnMinimizeToTray)
    EVT_TIMER(ID_ChangeTimer, MyFrame::OnChangeTimer)
    EVT_TIMER(ID_TickTimer, MyFrame::OnCountdownTick)
wxEND_EVENT_TABLE()
    // clang-format on

    MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style)
{
    SetIcons(ProgramIcons());
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    ApplyCompactStyle(this);
    MainFrame = this;

    // The menus come first because the check marks below are set through m_fileMenu, which
    // CreateMenus assigns.
    CreateMenus();
    if (StartWithNewPic)
        m_fileMenu->Check(ID_StartWithNewPic, true);
    if (IncludeSubDirs)
        m_fileMenu->Check(ID_IncludeSubDirs, true);
    CreateStatusLine();

    m_taskBarIcon = new MyTaskBarIcon(this);
    m_taskBarIcon->SetIcon(ProgramIcon(32), wxT("Zelk"));

    CreateControls();

    m_changeTimer.SetOwner(this, ID_ChangeTimer);
    m_tickTimer.SetOwner(this, ID_TickTimer);

    // A nonzero TimerSeconds goes through the same handler as the timer button, with an empty
    // event it can be called with. This stays last: by now the controls exist and both timers have
    // their owner, without which their ticks would not reach the event table.
    if (TimerSeconds != 0)
    {
        wxCommandEvent unused;
        OnToggleTimer(unused);
    }
}

MyFrame::~MyFrame()
{
    // Child windows and the menu bar are destroyed with the frame, but the tray icon is not a
    // child window, so the frame deletes it itself.
    if (m_taskBarIcon)
        delete m_taskBarIcon;
}

void MyFrame::CreateMenus()
{
    wxMenuBar* menuBar = new wxMenuBar;
    m_fileMenu = new wxMenu;
    m_helpMenu = new wxMenu;

    // The text after the tab is the keyboard shortcut, and the last string is the help that
    // wxFrame shows in the status bar while the entry is highlighted.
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
    // The menus belong to the bar once appended, and the bar to the frame from here on, so none of
    // them is deleted by hand. m_fileMenu stays usable as long as the frame keeps this bar.
    SetMenuBar(menuBar);
}

void MyFrame::CreateStatusLine()
{
    StatusBar = new wxStatusBar(this, wxID_ANY, 0);
    // The field count must match the widths array passed below.
    StatusBar->SetFieldsCount(3);
    // Negative widths are shares of what the fixed field leaves over. With 400 pixels in all and
    // borders ignored, the 40 pixel countdown field leaves 360, split 2 to 1 into 240 and 120.
    const int widths[3] = {-2, -1, kLayout.countdownFieldWidth};
    StatusBar->SetStatusWidths(3, widths);
    SetStatusBar(StatusBar);
}

void MyFrame::CreateControls()
{
    // All controls are children of the frame, which destroys them. Their creation order is also
    // the default tab order, so moving a block changes keyboard navigation.
    const MainLayout& g = kLayout;

    new wxStaticText(this, wxID_ANY,
                     L"Dieses Programm lädt beim Starten einen neuen Desktop-Hintergrund!",
                     g.intro.pos, g.intro.size, wxALIGN_CENTRE);
    new wxStaticText(this, wxID_ANY, wxT("Alle"), g.every.pos, g.every.size, 0);

    // Hours run from 0 to 5 and stop at both ends, unlike the minutes.
    m_hoursSpin =
        new wxSpinCtrl(this, wxID_ANY, wxT("0"), g.hours.pos, g.hours.size, wxSP_VERTICAL, 0, 5, 0);
    m_hoursSpin->SetToolTip(L"Setzt die Stunden für den Timer");

    new wxStaticText(this, wxID_ANY, wxT("Stunde(n)"), g.hoursLabel.pos, g.hoursLabel.size, 0);

    // Minutes wrap, so a step up from 59 gives 0; the hours are not carried along. The longest
    // time that can be set is 5 hours 59 minutes, or 21540 seconds.
    m_minutesSpin = new wxSpinCtrl(this, wxID_ANY, wxT("0"), g.minutes.pos, g.minutes.size,
                                   wxSP_VERTICAL | wxSP_WRAP, 0, 59, 0);
    m_minutesSpin->SetToolTip(L"Setzt die Minuten für den Timer");

    new wxStaticText(this, wxID_ANY, wxT("Minute(n)  wechseln"), g.minutesLabel.pos,
                     g.minutesLabel.size, 0);

    m_timerButton = new wxButton(this, ID_ToggleTimer, wxT("Timer starten"), g.timerButton.pos,
                                 g.timerButton.size, 0);
    m_timerButton->SetToolTip(
        wxT("Startet bzw. Stoppt den Timer,\nder nach einer bestimmten Zeit das Bild wechselt"));

    // The range of 100 lets the gauge be set in percent.
    m_gauge =
        new wxGauge(this, wxID_ANY, 100, g.gauge.pos, g.gauge.size, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_gauge->SetToolTip(L"Zeigt an wann das nächste mal das Bild gewechselt wird");

    // Shares ID_Refresh with the menu entry; the event table has one line for each kind of event,
    // both leading to OnRandomPicture.
    wxButton* refresh = new wxButton(this, ID_Refresh, wxT("Aktualisieren"), g.refreshButton.pos,
                                     g.refreshButton.size, 0);
    refresh->SetToolTip(wxT("Wechselt das Bild direkt"));

    // Without wxST_NO_AUTORESIZE a new label text would resize the control to fit, and the centred
    // path would leave its 330 pixel box.
    FolderLabel = new wxStaticText(this, wxID_ANY, LastFolder, g.folderLabel.pos,
                                   g.folderLabel.size, wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    FolderLabel->SetToolTip(wxT("Der aktuelle Ordner"));

    wxButton* toTray = new wxButton(this, ID_MinimizeToTray, wxT("V\nv\n."), g.trayButton.pos,
                                    g.trayButton.size, 0);
    toTray->SetToolTip(wxT("Minimiert das Programm in den Tray"));

    wxButton* chooseFolder = new wxButton(this, ID_ChooseFolder, L"Verzeichnis wählen",
                                          g.folderButton.pos, g.folderButton.size, 0);
    chooseFolder->SetToolTip(wxT("Das Verzeichnis wechseln..."));

    wxButton* chooseFile =
        new wxButton(this, ID_ChooseFile, L"Datei wählen", g.fileButton.pos, g.fileButton.size, 0);
    chooseFile->SetToolTip(wxT("Eine Datei wählen\n(Das Verzeichnis wird automatisch bestimmt)"));

    wxButton* previous = new wxButton(this, ID_PreviousPicture, wxT("<<"), g.previousButton.pos,
                                      g.previousButton.size, 0);
    previous->SetToolTip(L"Geht ein Bild zurück");

    wxButton* next =
        new wxButton(this, ID_NextPicture, wxT(">>"), g.nextButton.pos, g.nextButton.size, 0);
    next->SetToolTip(wxT("Geht ein Bild vor"));

    // The design keeps the folder label to its width whatever the path; GTK would otherwise
    // let a long path widen the window.
    FolderLabel->SetMinSize(g.folderLabel.size);
}

void MyFrame::OnRandomPicture(wxCommandEvent&)
{
    ChangeWallpaper(kRandomPicture, wxEmptyString);
}

void MyFrame::OnNextPicture(wxCommandEvent&)
{
    // With LastNumber at 4 this asks for picture 5. Neither this handler nor OnPreviousPicture
    // checks the range or changes LastNumber itself, so a number past the end is passed on as it
    // is.
    ChangeWallpaper(LastNumber + 1, wxEmptyString);
}

void MyFrame::OnPreviousPicture(wxCommandEvent&)
{
    ChangeWallpaper(LastNumber - 1, wxEmptyString);
}

void MyFrame::OnStartWithNewPic(wxCommandEvent&)
{
    // wxWidgets has already toggled the item when the handler runs, so IsChecked gives the new
    // state. Only the stored setting changes; the StartWithNewPic variable keeps its value for
    // this run.
    WriteSetting(wxT("Config/StartWithNewPic"), m_fileMenu->IsChecked(ID_StartWithNewPic));
}

void MyFrame::OnIncludeSubDirs(wxCommandEvent&)
{
    // Unlike the start option, this one also updates the variable, so code reading IncludeSubDirs
    // sees the choice without a restart.
    IncludeSubDirs = m_fileMenu->IsChecked(ID_IncludeSubDirs);
    WriteSetting(wxT("Config/IncludeSubDirs"), IncludeSubDirs);
}

void MyFrame::OnQuit(wxCommandEvent&)
{
    // The argument forces the close: a close handler cannot veto it.
    Close(true);
}

void MyFrame::OnHelpParameters(wxCommandEvent&)
{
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

void MyFrame::HideToTray()
{
    // A hidden window can only be brought back through the tray icon. Without a tray the window is
    // iconized instead, so that the user can still reach it.
    if (wxTaskBarIcon::IsAvailable())
        Show(false);
    else
        Iconize(true);
}

void MyFrame::StartHidden()
{
    // A new frame is not visible until Show is called, so with a tray there is nothing to do.
    if (wxTaskBarIcon::IsAvailable())
        return;
    // Iconized before it is shown, so that the window comes up minimized rather than opening at
    // full size first.
    Iconize(true);
    Show(true);
}
