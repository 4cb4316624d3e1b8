/*
 * Checks the texts and pixels handed to a status notifier host: menu labels, icon bytes, tooltip
 * parts and the names a watcher lists. Each conversion is a plain function of its arguments, so
 * the tests need no bus and share no state. Wide literals go in, and the expected narrow text is
 * UTF-8.
 */
#include "gui/status_notifier_format.h"

#include <gtest/gtest.h>
#include <wx/image.h>

TEST(StatusNotifierFormat, MenuLabelsTakeTheUnderscoreMnemonic)
{
    struct Case
    {
        const wchar_t* label;
        const char* want;
    };
    // A single marker becomes one underscore and a literal underscore is doubled, so "&_x" gives
    // three: one for the marker, two for the character itself.
    const Case kCases[] = {
        {L"B&eenden", "B_eenden"},
        {L"&Minimieren/Wiederherstellen", "_Minimieren/Wiederherstellen"},
        {L"Über", "Über"},                          // no mnemonic; UTF-8 passes through
        {L"Bild_1 && Bild_2", "Bild__1 & Bild__2"}, // a literal underscore and ampersand
        {L"&_x", "___x"},                           // an underscore as the mnemonic
        {L"&Ärger", "_Ärger"},                      // a mnemonic on a letter of two bytes
        {L"Ende&", "Ende"},                         // a lone marker at the end marks nothing
        {L"", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString(c.label).utf8_string());
        EXPECT_EQ(c.want, DbusmenuLabel(c.label));
    }
}

TEST(StatusNotifierFormat, PixmapIsArgbInNetworkOrder)
{
    // All six colour bytes differ, so a swapped channel or swapped pixels would show in the
    // comparison.
    wxImage image(2, 1);
    image.SetRGB(0, 0, 0x11, 0x22, 0x33);
    image.SetRGB(1, 0, 0xAA, 0xBB, 0xCC);
    {
        SCOPED_TRACE("no alpha channel: opaque");
        const ItemPixmap pixmap = ToItemPixmap(image);
        EXPECT_EQ(2, pixmap.width);
        EXPECT_EQ(1, pixmap.height);
        const std::vector<unsigned char> want = {0xFF, 0x11, 0x22, 0x33, 0xFF, 0xAA, 0xBB, 0xCC};
        EXPECT_EQ(want, pixmap.argb);
    }
    {
        SCOPED_TRACE("alpha channel");
        // The channel must exist before single alpha values can be set. This changes the shared
        // image, so the opaque case has to come first. Colours stay as they are under partial
        // alpha: 0x11 is still 0x11 at 0x80, not scaled down.
        image.SetAlpha();
        image.SetAlpha(0, 0, 0x80);
        image.SetAlpha(1, 0, 0x00);
        const std::vector<unsigned char> want = {0x80, 0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC};
        EXPECT_EQ(want, ToItemPixmap(image).argb);
    }
    {
        SCOPED_TRACE("mask colour: transparent where it matches");
        // A fresh image, because the other one has an alpha channel by now. The pixel matching the
        // mask gets alpha 0x00 but keeps its colour bytes.
        wxImage masked(2, 1);
        masked.SetRGB(0, 0, 0x11, 0x22, 0x33);
        masked.SetRGB(1, 0, 0xAA, 0xBB, 0xCC);
        masked.SetMaskColour(0xAA, 0xBB, 0xCC);
        const std::vector<unsigned char> want = {0xFF, 0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC};
        EXPECT_EQ(want, ToItemPixmap(masked).argb);
    }
    // An image without data gives an empty byte list instead of a failure.
    EXPECT_TRUE(ToItemPixmap(wxImage()).argb.empty());
}

TEST(StatusNotifierFormat, TooltipTitleIsTheFirstLineAndTheRestIsEscaped)
{
    struct Case
    {
        const wchar_t* text;
        const char* title;
        const char* description;
    };
    // Only the first line break splits the text. Later ones stay in the description, as the one
    // before "1:00" does, and the break at the split appears in neither part.
    const Case kCases[] = {
        {L"Zelk", "Zelk", ""},
        {L"Zelk << bild.jpg >>", "Zelk << bild.jpg >>", ""}, // the title is plain text
        {L"Zelk << bild.jpg >>\n4:59", "Zelk << bild.jpg >>", "4:59"},
        {L"Zelk:\n0:-1", "Zelk:", "0:-1"},
        // A name with a line break: its rest lands in the description, as markup text.
        {L"Zelk << a\n<b>&c.jpg >>\n1:00", "Zelk << a", "&lt;b&gt;&amp;c.jpg &gt;&gt;\n1:00"},
        {L"Zelk << Grüße.jpg >>", "Zelk << Grüße.jpg >>", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        const ItemTooltip tooltip = ToItemTooltip(c.text, TooltipHost::TitleAndDescription);
        EXPECT_EQ(c.title, tooltip.title);
        EXPECT_EQ(c.description, tooltip.description);
    }
}

TEST(StatusNotifierFormat, AHostShowingOnlyTheTitleGetsTheWholeTextThere)
{
    const struct
    {
        const wchar_t* text;
        // The line break stays in the title and the description stays empty, so such a host still
        // gets the countdown.
        const char* title;
    } kCases[] = {
        {L"Zelk", "Zelk"},
        {L"Zelk << bild.jpg >>\n4:59", "Zelk << bild.jpg >>\n4:59"}, // the countdown included
        {L"Zelk << a\n<b>&c.jpg >>\n1:00", "Zelk << a\n<b>&c.jpg >>\n1:00"}, // plain, unescaped
    };
    for (const auto& c : kCases)
    {
        const ItemTooltip tooltip = ToItemTooltip(c.text, TooltipHost::TitleOnly);
        EXPECT_EQ(c.title, tooltip.title);
        EXPECT_EQ("", tooltip.description);
    }
}

TEST(StatusNotifierFormat, AWatchersNameForAnItemIsMatchedWholeNotByItsStart)
{
    const char* kBusName = "org.kde.StatusNotifierItem-42-1";
    const char* kUnique = ":1.16";
    const struct
    {
        const char* listed;
        // The refused names mostly start like an accepted one and go on with another digit, as
        // "-42-12" does after "-42-1". A comparison by prefix would take them for ours. An "@"
        // after the unique name counts only when a path follows.
        bool ours;
    } kCases[] = {
        {"org.kde.StatusNotifierItem-42-1", true},                    // GNOME's extension
        {"org.kde.StatusNotifierItem-42-1/StatusNotifierItem", true}, // KDE's, XFCE's
        {":1.16/StatusNotifierItem", true},                           // registered by path
        {":1.16@/StatusNotifierItem", true},                          // so, in GNOME's
        {":1.16", true},
        {"org.kde.StatusNotifierItem-42-12", false}, // another item of the same process
        {"org.kde.StatusNotifierItem-421-1/StatusNotifierItem", false},
        {":1.160/StatusNotifierItem", false},
        {":1.160@/StatusNotifierItem", false},
        {":1.16@", false},
        {"", false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.listed);
        EXPECT_EQ(c.ours, WatcherNamesItem(c.listed, kBusName, kUnique));
    }
    // The empty entry equals both empty names here, so equality alone would report a match.
    EXPECT_FALSE(WatcherNamesItem("", "", "")) << "an item without names is nobody's";
}
