#include "core/engine/failure_reason_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(FailureReasonText, FillsTheBlanksOfTheSentenceOnce)
{
    struct Case
    {
        FailureReason reason;
        std::vector<std::string> arguments;
        std::string text;
    };
    const Case cases[] = {
        {FailureReason::NotGiven, {}, ""},
        {FailureReason::PictureMissing, {}, "Die Bilddatei existiert nicht."},
        {FailureReason::ServiceNotAvailable,
         {"XFCE", "xfconfd"},
         "XFCE erkannt, aber xfconfd ist nicht verfügbar."},
        // A service's own words may hold what looks like a blank; they stay as they are.
        {FailureReason::WallpaperRefused,
         {"sway", "100%1 %2 done"},
         "sway lehnt das Hintergrundbild ab: 100%1 %2 done"},
        // A file name's bytes pass unchanged, also where they are not UTF-8.
        {FailureReason::KeyNeedsUtf8,
         {"last-\xff"},
         "last-\xff nimmt nur UTF-8 auf, der Dateiname ist kein gültiges UTF-8."},
        // A missing argument leaves its blank empty rather than reading past the list.
        {FailureReason::CommandFailed,
         {"pcmanfm --set-wallpaper"},
         "pcmanfm --set-wallpaper schlug fehl: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FailureReasonText(c.reason, c.arguments));
}
