#pragma once

#include <wx/string.h>

/// Sets the tooltip of the program's tray icon without setting its picture again.
/// The toolkit can only change both together, and re-sending the picture every second makes
/// the X server and the tray repaint it: a tick of the change timer then costs several wake-ups
/// instead of one. GTK keeps the tooltip on the icon's own tray window, which is changed here
/// directly, without GTK's pointer query. Returns false, changing nothing, when that window is
/// not found (exactly one is expected), so that the caller falls back to the toolkit.
bool SetTrayTooltipOnly(const wxString& text);
