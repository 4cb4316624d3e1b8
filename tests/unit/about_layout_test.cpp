#include "gui/about_layout.h"

#include <gtest/gtest.h>

namespace
{
// What a small font needs: everything fits the base places.
AboutTextNeeds SmallFont()
{
    return {{120, 13}, {130, 13}, {380, 130}, {60, 13}};
}

void ExpectBox(wxPoint pos, wxSize size, const AboutBox& box)
{
    EXPECT_EQ(pos, box.pos);
    EXPECT_EQ(size, box.size);
}
} // namespace

TEST(AboutLayout, KeepsTheBasePlacesWhereEveryTextFits)
{
    const AboutLayout l = ComputeAboutLayout(SmallFont());
    ExpectBox({10, 10}, {232, 18}, l.heading);
    ExpectBox({232, 10}, {232, 18}, l.stamp);
    ExpectBox({10, 30}, {465, 2}, l.line);
    ExpectBox({10, 38}, {465, 140}, l.credits);
    ExpectBox({10, 180}, {465, 18}, l.link);
    ExpectBox({178, 205}, {128, 128}, l.logo);
    EXPECT_EQ(wxSize(500, 400), l.dialog);
    EXPECT_EQ(wxSize(485, 347), l.textPage);
}

TEST(AboutLayout, GrowsExactlyAsMuchAsALargerFontNeeds)
{
    // A credits line wider than the content (it would wrap and push the last line out), taller
    // rows and ten taller lines: the width follows the line, everything below a taller row moves
    // down, and the dialog and the text pages grow by the same amounts.
    AboutTextNeeds needs = SmallFont();
    needs.credits = {520, 190};
    needs.heading = {200, 24};
    needs.link = {80, 22};
    const AboutLayout l = ComputeAboutLayout(needs);
    const int width = 520 + 4; // with the slack before GTK wraps
    ExpectBox({10, 10}, {width / 2, 24}, l.heading);
    ExpectBox({width / 2, 10}, {width / 2, 24}, l.stamp);
    ExpectBox({10, 36}, {width, 2}, l.line);
    ExpectBox({10, 44}, {width, 190}, l.credits);
    ExpectBox({10, 236}, {width, 24}, l.link);
    ExpectBox({width / 2 - 54, 267}, {128, 128}, l.logo);
    EXPECT_EQ(wxSize(500 + width - 465, 400 + 267 - 205), l.dialog);
    EXPECT_EQ(wxSize(485 + width - 465, 347 + 267 - 205), l.textPage);

    // A heading or stamp wider than half the content widens it too.
    needs = SmallFont();
    needs.stamp = {250, 13};
    EXPECT_EQ(500, ComputeAboutLayout(needs).credits.size.x);
}
