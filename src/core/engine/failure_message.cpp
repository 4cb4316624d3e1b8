/*
 * Builds the German text and caption of the box for a failed wallpaper call, both showing the code
 * in decimal.
 */
#include "core/engine/failure_message.h"

#include "core/engine/number_text.h"

wxString WallpaperFailureMessage(const wxString& picturePath, int code)
{
    return wxT("Es ist ein Fehler aufgetreten:\n") + picturePath + wxT("\n\nFehler Nummer: ") +
           NumberToString(code) + wxT("\n\n2 - Bild nicht gefunden\n0 - anderer Fehler");
}

wxString WallpaperFailureCaption(int code)
{
    return wxT("Fehler Nummer: ") + NumberToString(code);
}
