/*
 * Plays scripted looks at the screen to a HostMenuHold and checks after each whether the menu
 * still counts as open. Open sets the moment the limits count from; StillOpen weighs what the
 * screen shows against the time since then and what earlier looks saw. Times are computed offsets,
 * so no test waits.
 */
#include "gui/host_menu_hold.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using std::chrono::milliseconds;
constexpr MenuOnScreen kShown = MenuOnScreen::Shown;
constexpr MenuOnScreen kGone = MenuOnScreen::NotShown;
constexpr MenuOnScreen kUnknown = MenuOnScreen::Unknown;

struct Look
{
    int atMillis; // after the host opened the menu
    MenuOnScreen screen;
    // The answer expected from StillOpen at this look.
    bool stillOpen;
};
} // namespace

TEST(HostMenuHold, TheMenuCountsAsOpenWhileItsWindowIsOnTheScreen)
{
    struct Case
    {
        const char* what;
        std::vector<Look> looks;
    };
    // An unmapped window is tolerated until 3000 ms, but only if it was never shown: after a look
    // at 200 ms saw it, its absence at 700 ms closes the menu. An unknown screen holds it open
    // until 15000 ms; both limits are exclusive.
    const Case cases[] = {
        {"shown, then gone: closed at once", {{500, kShown, true}, {1000, kGone, false}}},
        {"shown for long: open as long as it is shown",
         {{500, kShown, true}, {20000, kShown, true}, {60000, kShown, true}}},
        {"not mapped yet at the first look", {{500, kGone, true}, {1000, kShown, true}}},
        {"never mapped: closed once the time to map it is over",
         {{500, kGone, true}, {2999, kGone, true}, {3000, kGone, false}}},
        {"mapped late, then gone",
         {{2500, kGone, true}, {2900, kShown, true}, {3400, kGone, false}}},
        {"shown, then gone within the time to map: closed all the same",
         {{200, kShown, true}, {700, kGone, false}}},
        {"a screen that tells nothing: open for a while",
         {{500, kUnknown, true}, {14999, kUnknown, true}, {15000, kUnknown, false}}},
    };
    for (const Case& c : cases)
    {
        const auto opened = HostMenuHold::Clock::now();
        HostMenuHold hold;
        hold.Open(opened);
        for (const Look& look : c.looks)
            EXPECT_EQ(hold.StillOpen(look.screen, opened + milliseconds(look.atMillis)),
                      look.stillOpen)
                << c.what << ", at " << look.atMillis << " ms";
    }
}

TEST(HostMenuHold, OpeningAgainStartsAfresh)
{
    const auto first = HostMenuHold::Clock::now();
    HostMenuHold hold;
    hold.Open(first);
    EXPECT_TRUE(hold.StillOpen(kShown, first + milliseconds(500)));
    // The next opening: its window is not mapped yet, which is not the end of the menu.
    const auto second = first + milliseconds(10000);
    // Has to forget that the first menu was shown, or the absent window 500 ms later would count
    // as closed.
    hold.Open(second);
    EXPECT_TRUE(hold.StillOpen(kGone, second + milliseconds(500)));
    // 24000 ms after the first opening, so this holds only if the limit counts from the second.
    EXPECT_TRUE(hold.StillOpen(kUnknown, second + milliseconds(14000)));
}
