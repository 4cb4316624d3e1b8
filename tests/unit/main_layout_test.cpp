/*
 * Checks ComputeMainLayout by properties instead of fixed coordinates: natural control sizes and a
 * minimum client size go in, and the boxes that come out must lie inside the client, stay apart
 * and keep the designed rows. MeasuredSizes is the base set, ScaledSizes multiplies it to stand
 * for other fonts, and LayoutCases pairs such sets with client minimums. Two tests loop over those
 * cases, and the third uses one large client to see where spare width goes. A new control has to
 * be added by hand to the size functions and to AllControls, or it goes unchecked.
 */
#include "gui/main_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Natural sizes as GTK 3 reports them with the default theme and font on Debian 12.
NaturalSizes MeasuredSizes()
{
    NaturalSizes n;
    n.intro = {463, 17};
    n.every = {28, 17};
    n.hours = {116, 34};
    n.hoursLabel = {64, 17};
    n.minutes = {116, 34};
    n.minutesLabel = {133, 17};
    n.timerButton = {122, 34};
    n.gauge = {100, 12};
    n.refreshButton = {120, 34};
    n.folderLabel = {180, 17};
    // The one tall control: 70 is more than two 34-pixel buttons stacked, so it stands beside both
    // the folder label and the buttons of row 5.
    n.trayButton = {30, 70};
    n.folderButton = {159, 34};
    n.fileButton = {105, 34};
    n.previousButton = {85, 34};
    n.nextButton = {85, 34};
    // A text width only, not a box, so ScaledSizes and the overlap test each handle it separately
    // from the controls.
    n.countdownTextWidth = 50;
    return n;
}

// The casts cut the fraction off: 17 * 1.6 = 27.2 becomes 27. Even the smallest measured side, 12,
// stays above zero at the factor 0.3 (3.6 becomes 3).
wxSize Scaled(wxSize size, double factor)
{
    return {static_cast<int>(size.x * factor), static_cast<int>(size.y * factor)};
}

// The same controls with a bigger font: everything grows by `factor`.
NaturalSizes ScaledSizes(double factor)
{
    NaturalSizes n = MeasuredSizes();
    // The pointers refer to the local copy, so the loop changes it in place. A size left out of
    // this list would silently keep its unscaled value.
    for (wxSize* size : {&n.intro, &n.every, &n.hours, &n.hoursLabel, &n.minutes, &n.minutesLabel,
                         &n.timerButton, &n.gauge, &n.refreshButton, &n.folderLabel, &n.trayButton,
                         &n.folderButton, &n.fileButton, &n.previousButton, &n.nextButton})
        *size = Scaled(*size, factor);
    n.countdownTextWidth = static_cast<int>(n.countdownTextWidth * factor);
    return n;
}

// Pairs a control's computed box with the natural size that went into the layout, so that one loop
// can check every control alike.
struct Placed
{
    const char* name;
    wxRect box;
    wxSize natural;
    bool stretches; // the gauge and the folder label take the room that is left
};

wxRect RectOf(const ControlBox& box)
{
    return wxRect(box.pos, box.size);
}

// Lists the controls for the pairwise checks. A control missing here escapes the containment, size
// and overlap checks; the order does not matter to them.
std::vector<Placed> AllControls(const MainLayout& l, const NaturalSizes& n)
{
    return {
        {"intro", RectOf(l.intro), n.intro, false},
        {"every", RectOf(l.every), n.every, false},
        {"hours", RectOf(l.hours), n.hours, false},
        {"hoursLabel", RectOf(l.hoursLabel), n.hoursLabel, false},
        {"minutes", RectOf(l.minutes), n.minutes, false},
        {"minutesLabel", RectOf(l.minutesLabel), n.minutesLabel, false},
        {"timerButton", RectOf(l.timerButton), n.timerButton, false},
        {"gauge", RectOf(l.gauge), n.gauge, true},
        {"refreshButton", RectOf(l.refreshButton), n.refreshButton, false},
        {"folderLabel", RectOf(l.folderLabel), n.folderLabel, true},
        {"trayButton", RectOf(l.trayButton), n.trayButton, false},
        {"folderButton", RectOf(l.folderButton), n.folderButton, false},
        {"fileButton", RectOf(l.fileButton), n.fileButton, false},
        {"previousButton", RectOf(l.previousButton), n.previousButton, false},
        {"nextButton", RectOf(l.nextButton), n.nextButton, false},
    };
}

struct LayoutCase
{
    std::string what;
    NaturalSizes natural;
    wxSize minClient;
};

// Covers both sides of the minimum. The measured intro is 463 wide, already more than the 398 of
// the smallest client, so the layout has to grow there; at 2.5 it is 1157 wide. The tiny controls
// leave most of 900x600 over, and the zero minimum makes the client size depend on the controls
// alone.
std::vector<LayoutCase> LayoutCases()
{
    const wxSize smallestClient(398, 143); // the smallest window less caption, menu and status
    return {
        {"measured sizes in the smallest window", MeasuredSizes(), smallestClient},
        {"a bigger font", ScaledSizes(1.6), smallestClient},
        {"a much bigger font", ScaledSizes(2.5), smallestClient},
        {"tiny controls in a large window", ScaledSizes(0.3), wxSize(900, 600)},
        {"no minimum at all", MeasuredSizes(), wxSize(0, 0)},
    };
}
} // namespace

TEST(MainLayout, NothingOverlapsAndAllFitsTheClient)
{
    for (const LayoutCase& c : LayoutCases())
    {
        SCOPED_TRACE(c.what);
        const MainLayout l = ComputeMainLayout(c.natural, c.minClient);
        // The minimum is a lower bound: the client may come out larger to hold the controls, but
        // not smaller.
        EXPECT_GE(l.client.x, c.minClient.x);
        EXPECT_GE(l.client.y, c.minClient.y);
        const wxRect client(wxPoint(0, 0), l.client);
        const std::vector<Placed> placed = AllControls(l, c.natural);
        for (size_t i = 0; i < placed.size(); ++i)
        {
            const Placed& a = placed[i];
            SCOPED_TRACE(a.name);
            EXPECT_TRUE(client.Contains(a.box))
                << a.box.x << "," << a.box.y << " " << a.box.width << "x" << a.box.height
                << " outside " << l.client.x << "x" << l.client.y;
            EXPECT_GT(a.box.width, 0);
            EXPECT_GT(a.box.height, 0);
            // The stretching controls are exempt, since they get whatever is left; for them only a
            // width and height above zero is required.
            if (!a.stretches)
            {
                // Never cut below what the control needs to show its text.
                EXPECT_GE(a.box.width, a.natural.x);
                EXPECT_GE(a.box.height, a.natural.y);
            }
            // Starting at i + 1 compares each pair once, 105 pairs for the 15 controls. Boxes that
            // only share an edge do not count as intersecting.
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(a.box.Intersects(placed[j].box)) << a.name << " / " << placed[j].name;
        }
        // The countdown field has no box in AllControls, so its width is compared with its text
        // here.
        EXPECT_GE(l.countdownFieldWidth, c.natural.countdownTextWidth);
    }
}

TEST(MainLayout, RowsFollowTheDesignsOrder)
{
    for (const LayoutCase& c : LayoutCases())
    {
        SCOPED_TRACE(c.what);
        const MainLayout l = ComputeMainLayout(c.natural, c.minClient);
        // Both helpers give the first coordinate past the box, unlike wxRect::GetBottom and
        // GetRight, which give the last one inside. A box at y 10 with height 34 ends at 44, and a
        // neighbour starting at 44 passes the comparisons below.
        const auto bottom = [](const ControlBox& b) { return b.pos.y + b.size.y; };
        const auto right = [](const ControlBox& b) { return b.pos.x + b.size.x; };

        // Row 2, left to right, below the intro sentence.
        const ControlBox row2[] = {l.every,   l.hours,        l.hoursLabel,
                                   l.minutes, l.minutesLabel, l.timerButton};
        for (size_t i = 0; i < std::size(row2); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_GE(row2[i].pos.y, bottom(l.intro));
            if (i > 0)
            {
                EXPECT_LE(right(row2[i - 1]), row2[i].pos.x);
            }
            // Row 3 starts below all of row 2.
            EXPECT_LE(bottom(row2[i]), l.gauge.pos.y);
            EXPECT_LE(bottom(row2[i]), l.refreshButton.pos.y);
        }
        // Row 3: the gauge, then "Aktualisieren" under the timer button.
        EXPECT_LE(right(l.gauge), l.refreshButton.pos.x);
        // Equality, not just order: the two buttons must share their left edge whatever their
        // widths are.
        EXPECT_EQ(l.timerButton.pos.x, l.refreshButton.pos.x);
        // Row 4: the folder label below row 3, the tall tray button at its right.
        EXPECT_LE(bottom(l.gauge), l.folderLabel.pos.y);
        EXPECT_LE(bottom(l.refreshButton), l.trayButton.pos.y);
        EXPECT_LE(right(l.folderLabel), l.trayButton.pos.x);
        // Row 5, left to right, below the folder label and left of the tray button.
        const ControlBox row5[] = {l.folderButton, l.fileButton, l.previousButton, l.nextButton};
        for (size_t i = 0; i < std::size(row5); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_GE(row5[i].pos.y, bottom(l.folderLabel));
            if (i > 0)
            {
                EXPECT_LE(right(row5[i - 1]), row5[i].pos.x);
            }
            EXPECT_LE(right(row5[i]), l.trayButton.pos.x);
            // The tray button reaches down alongside row 5.
            EXPECT_GT(bottom(l.trayButton), row5[i].pos.y);
        }
    }
}

// With room to spare, the client must be exactly the requested size, not shrunk to the controls or
// grown past the minimum.
TEST(MainLayout, KeepsTheMinimumWhenEverythingFits)
{
    const wxSize large(1200, 700);
    const MainLayout l = ComputeMainLayout(MeasuredSizes(), large);
    EXPECT_EQ(large, l.client);
    // The stretching controls take the extra width instead of leaving it empty.
    EXPECT_GT(l.gauge.size.x, MeasuredSizes().gauge.x * 5);
    // The thresholds are 100 * 5 = 500 for the gauge and 180 * 4 = 720 for the folder label, in a
    // client 1200 wide.
    EXPECT_GT(l.folderLabel.size.x, MeasuredSizes().folderLabel.x * 4);
}
