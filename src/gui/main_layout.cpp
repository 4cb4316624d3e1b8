#include "gui/main_layout.h"

#include <algorithm>

namespace
{
constexpr int kMargin = 10;             // to the window's edges
constexpr int kGap = 5;                 // between controls of a row
constexpr int kRowGap = 4;              // between rows
constexpr int kFieldPadding = 14;       // a status field's frame around its text
constexpr int kMinTrayButtonWidth = 30; // the tall button would otherwise be a sliver

// Places `box` with its natural size at x, centred vertically in a row of `height` at `top`.
ControlBox InRow(wxSize natural, int x, int top, int height)
{
    return {{x, top + (height - natural.y) / 2}, natural};
}
} // namespace

MainLayout ComputeMainLayout(const NaturalSizes& n, wxSize minClient)
{
    MainLayout l;

    // Right column: the timer button, "Aktualisieren" and the tray button line up.
    const int rightWidth = std::max(n.timerButton.x, n.refreshButton.x);

    // The widest row decides the client width.
    const int row2Width = n.every.x + n.hours.x + n.hoursLabel.x + n.minutes.x + n.minutesLabel.x +
                          5 * kGap + kGap + rightWidth;
    const int row5Width = n.folderButton.x + n.fileButton.x + n.previousButton.x + n.nextButton.x +
                          4 * kGap + std::max(n.trayButton.x, kMinTrayButtonWidth);
    const int width = std::max(
        {minClient.x, n.intro.x + 2 * kMargin, row2Width + 2 * kMargin, row5Width + 2 * kMargin});
    const int rightX = width - kMargin - rightWidth;

    int y = kRowGap + 2;
    l.intro = {{kMargin, y}, {width - 2 * kMargin, n.intro.y}};
    y += n.intro.y + kRowGap;

    const int row2Height = std::max({n.hours.y, n.minutes.y, n.timerButton.y, n.every.y});
    int x = kMargin;
    for (auto [box, natural] :
         {std::pair{&l.every, n.every}, std::pair{&l.hours, n.hours},
          std::pair{&l.hoursLabel, n.hoursLabel}, std::pair{&l.minutes, n.minutes},
          std::pair{&l.minutesLabel, n.minutesLabel}})
    {
        *box = InRow(natural, x, y, row2Height);
        x += natural.x + kGap;
    }
    l.timerButton = InRow({rightWidth, n.timerButton.y}, rightX, y, row2Height);
    y += row2Height + kRowGap;

    const int row3Height = std::max(n.gauge.y, n.refreshButton.y);
    l.gauge = InRow({rightX - kGap - kMargin, n.gauge.y}, kMargin, y, row3Height);
    l.refreshButton = InRow({rightWidth, n.refreshButton.y}, rightX, y, row3Height);
    y += row3Height + kRowGap;

    // Rows 4 and 5 share the tall tray button at the right.
    const int row5Height =
        std::max({n.folderButton.y, n.fileButton.y, n.previousButton.y, n.nextButton.y});
    const int row4Height = std::max(n.folderLabel.y, n.trayButton.y - row5Height - kRowGap);
    const int trayWidth = std::max(n.trayButton.x, kMinTrayButtonWidth);
    const int trayX = width - kMargin - trayWidth;
    l.trayButton = {{trayX, y}, {trayWidth, row4Height + kRowGap + row5Height}};
    l.folderLabel = InRow({trayX - kGap - kMargin, n.folderLabel.y}, kMargin, y, row4Height);
    y += row4Height + kRowGap;

    x = kMargin;
    for (auto [box, natural] :
         {std::pair{&l.folderButton, n.folderButton}, std::pair{&l.fileButton, n.fileButton},
          std::pair{&l.previousButton, n.previousButton}, std::pair{&l.nextButton, n.nextButton}})
    {
        *box = InRow(natural, x, y, row5Height);
        x += natural.x + kGap;
    }
    y += row5Height + kRowGap + 2;

    l.client = {width, std::max(minClient.y, y)};
    l.countdownFieldWidth = std::max(40, n.countdownTextWidth + kFieldPadding);
    return l;
}
