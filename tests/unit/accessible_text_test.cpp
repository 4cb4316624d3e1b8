/*
 * Checks that the spoken status bar text labels the position field and the time field, leaves out
 * empty fields, joins the rest with commas and capitalises the time label only when it comes
 * first.
 */
#include "gui/accessible_text.h"

#include <gtest/gtest.h>

TEST(StatusBarAccessibleName, SaysWhatEachShownFieldIs)
{
    struct Case
    {
        std::vector<wxString> fields;
        const wchar_t* name;
    };
    const Case cases[] = {
        {{L"", L"", L""}, L""},
        {{L"", L"3/17", L""}, L"Bild 3/17"},
        {{L"", L"", L"4:56"}, L"Nächster Wechsel in 4:56"},
        {{L"", L"3/17", L"4:56"}, L"Bild 3/17, nächster Wechsel in 4:56"},
        {{L"Wechselt den Hintergrund", L"3/17", L""}, L"Wechselt den Hintergrund, Bild 3/17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.name), StatusBarAccessibleName(c.fields));
}
