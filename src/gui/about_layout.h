#pragma once

#include <wx/gdicmn.h>

// The About dialog's "Info" page, placed from one content width and one row height.
//
// The base places fit a small font: a content width of 465 pixels (the heading and the stamp
// half of it each, the logo at that half minus 54, the text pages 20 wider) and rows of 18
// pixels, the credits' ten lines in 140. A larger font keeps every position where its text still
// fits and grows the rest exactly as much as the text needs: a credits line wider than 465
// widens the content (it would wrap and push the last line out of its box), taller lines
// heighten the rows and the credits box, and everything below moves down with them.

/// What the page's texts need, unwrapped, as the toolkit measures them in their font.
struct AboutTextNeeds
{
    wxSize heading;
    wxSize stamp;
    wxSize credits; // all ten lines: the widest line's width, the lines' height
    wxSize link;
};

struct AboutBox
{
    wxPoint pos;
    wxSize size;
};

struct AboutLayout
{
    AboutBox heading, stamp, line, credits, link, logo;
    wxSize dialog;   // the dialog's outer size
    wxSize textPage; // the text controls of the "Readme" and "Version" pages
};

/// Places the page for `needs`. The dialog (500 x 400 at the base) and the text pages grow by
/// as much as the content does. Pure: no window is touched.
AboutLayout ComputeAboutLayout(const AboutTextNeeds& needs);

inline constexpr int kAboutLogoSize = 128;
