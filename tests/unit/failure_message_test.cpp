/*
 * Pins the exact German text of the wallpaper failure message, with path and code filled in, and
 * of its caption with the code alone.
 */
#include "core/engine/failure_message.h"

#include <gtest/gtest.h>

TEST(WallpaperFailure, MessageAndCaptionKeepTheirForm)
{
    EXPECT_EQ(wxString::FromUTF8("Es ist ein Fehler aufgetreten:\n/home/u/Bilder/ä b.jpg\n\n"
                                 "Fehler Nummer: 2\n\n2 - Bild nicht gefunden\n0 - anderer Fehler"),
              WallpaperFailureMessage(wxString::FromUTF8("/home/u/Bilder/ä b.jpg"), 2));
    EXPECT_EQ(wxString("Fehler Nummer: 123456"), WallpaperFailureCaption(123456));
}
