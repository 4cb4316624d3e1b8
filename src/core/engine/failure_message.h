#pragma once

#include <wx/string.h>

/// The text of the box that reports a failed wallpaper call for `picturePath` with `code`.
wxString WallpaperFailureMessage(const wxString& picturePath, int code);
/// Its caption: "Fehler Nummer: " and the code.
wxString WallpaperFailureCaption(int code);
