#include "gui/about_layout.h"

#include <algorithm>

namespace
{
constexpr int kBaseContentWidth = 465;
constexpr int kBaseRowHeight = 18;
constexpr int kBaseCreditsHeight = 140;
constexpr int kMargin = 10;
// GTK wraps a label a pixel or two before the width its text measures; this keeps a line that
// only just fits on one line.
constexpr int kWrapSlack = 4;
} // namespace

AboutLayout ComputeAboutLayout(const AboutTextNeeds& needs)
{
    const int width = std::max({kBaseContentWidth, 2 * std::max(needs.heading.x, needs.stamp.x),
                                needs.credits.x + kWrapSlack, needs.link.x});
    const int row = std::max({kBaseRowHeight, needs.heading.y, needs.stamp.y, needs.link.y});
    const int creditsHeight = std::max(kBaseCreditsHeight, needs.credits.y);

    AboutLayout l;
    // At the base: heading and stamp at y 10, the line at 30, the credits at 38, the link at 180,
    // the logo at 205; each gap kept, each row as tall as its text.
    int y = 10;
    l.heading = {{kMargin, y}, {width / 2, row}};
    l.stamp = {{width / 2, y}, {width / 2, row}};
    y += row + 2;
    l.line = {{kMargin, y}, {width, 2}};
    y += 2 + 6;
    l.credits = {{kMargin, y}, {width, creditsHeight}};
    y += creditsHeight + 2;
    l.link = {{kMargin, y}, {width, row}};
    y += row + 7;
    l.logo = {{width / 2 - 54, y}, {kAboutLogoSize, kAboutLogoSize}};

    const wxSize grown(width - kBaseContentWidth, y - 205);
    l.dialog = wxSize(500, 400) + grown;
    l.textPage = wxSize(kBaseContentWidth + 20, 347) + grown;
    return l;
}
