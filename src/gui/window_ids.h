#pragma once

// Window, menu and timer ids of the main window: small fixed numbers, below the toolkit's own
// range (wxID_LOWEST and up); wxID_HELP and wxID_ABOUT are the toolkit's standard ids.
enum
{
    ID_MinimizeToTray = 10,
    ID_Quit = 11,
    ID_ChooseFolder = 12,
    ID_ChooseFile = 13,
    ID_StartWithNewPic = 14,
    ID_IncludeSubDirs = 15,
    ID_PreviousPicture = 16,
    ID_NextPicture = 17,
    ID_Refresh = 18,
    ID_ChangeTimer = 19,
    ID_TickTimer = 20,
    ID_ToggleTimer = 21,
    ID_TrayLostTimer = 22,
};

// Commands of the tray icon's menu.
enum
{
    ID_TrayShowHide = 10001,
    ID_TrayAbout = 10002,
    ID_TrayExit = 10003,
};
