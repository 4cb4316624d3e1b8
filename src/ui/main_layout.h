#pragma once

#include <wx/gdicmn.h>

// Positions and sizes of the main window's controls, in pixels of the client area.
// The arrangement is the program's fixed design; the numbers are tuned for GTK 3's widgets
// with the window's compact style.

struct ControlBox
{
    wxPoint pos;
    wxSize size;
};

struct MainLayout
{
    wxSize window;
    ControlBox intro;
    ControlBox every;
    ControlBox hours;
    ControlBox hoursLabel;
    ControlBox minutes;
    ControlBox minutesLabel;
    ControlBox timerButton;
    ControlBox gauge;
    ControlBox refreshButton;
    ControlBox folderLabel;
    ControlBox trayButton;
    ControlBox folderButton;
    ControlBox fileButton;
    ControlBox previousButton;
    ControlBox nextButton;
    int countdownFieldWidth;
};

inline const MainLayout kLayout = {
    {400, 210},
    {{10, 10}, {380, 20}},
    {{10, 38}, {30, 17}},
    {{40, 35}, {45, 20}},
    {{90, 38}, {50, 17}},
    {{140, 35}, {45, 20}},
    {{190, 38}, {110, 17}},
    {{300, 35}, {90, 20}},
    {{10, 60}, {280, 20}},
    {{300, 60}, {90, 20}},
    {{10, 85}, {330, 20}},
    {{350, 85}, {40, 45}},
    {{10, 110}, {125, 20}},
    {{140, 110}, {125, 20}},
    {{270, 110}, {35, 20}},
    {{310, 110}, {35, 20}},
    40,
};
