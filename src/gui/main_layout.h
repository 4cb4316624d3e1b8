#pragma once

#include <wx/gdicmn.h>

// The main window's arrangement: five fixed rows,
//   1  the intro sentence, centred
//   2  "Alle" [hours] "Stunde(n)" [minutes] "Minute(n)  wechseln"   [Timer starten]
//   3  [gauge .........................................]           [Aktualisieren]
//   4  [folder label ..................................]  [V v .]
//   5  [Verzeichnis wählen] [Datei wählen] [<<] [>>]       [     ]
// Fixed pixel positions do not fit: GTK's controls are larger than the rows leave room for and
// differ with the theme and font, so the boxes are computed from each control's natural size.

struct ControlBox
{
    wxPoint pos;
    wxSize size;
};

/// The natural (best) size of each control, as the toolkit reports it.
struct NaturalSizes
{
    wxSize intro, every, hours, hoursLabel, minutes, minutesLabel, timerButton;
    wxSize gauge, refreshButton;
    wxSize folderLabel, trayButton;
    wxSize folderButton, fileButton, previousButton, nextButton;
    int countdownTextWidth = 0; // width of the widest countdown text, e.g. "359:59"
};

struct MainLayout
{
    wxSize client; // the client area all controls fit in
    ControlBox intro, every, hours, hoursLabel, minutes, minutesLabel, timerButton;
    ControlBox gauge, refreshButton;
    ControlBox folderLabel, trayButton;
    ControlBox folderButton, fileButton, previousButton, nextButton;
    int countdownFieldWidth = 40;
};

/// Places every control at its natural size (the gauge and the folder label stretch), without
/// overlaps, in a client area at least `minClient` large. Pure: no window is touched.
MainLayout ComputeMainLayout(const NaturalSizes& natural, wxSize minClient);

/// The smallest size of the window, including caption, menu and status bar; it grows only
/// where its controls need more room.
inline constexpr int kSmallestWindowWidth = 400;
inline constexpr int kSmallestWindowHeight = 210;
