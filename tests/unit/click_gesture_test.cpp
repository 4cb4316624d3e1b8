/*
 * Feeds ClickGestureFilter lists of click times and checks which reports it accepts as the start
 * of a new gesture. The filter remembers the previous report between calls, so the order of calls
 * matters and each case needs a fresh filter.
 */
#include "gui/click_gesture.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ClickGestureFilter, ReportsCloseTogetherAreOneGesture)
{
    struct Case
    {
        const char* what;
        std::vector<long long> reports; // milliseconds
        std::vector<bool> accepted;
    };
    // The gap is measured from the latest report, accepted or not. In the rapid case the report at
    // 900 is far from the accepted one at 0 but only 300 after its predecessor, so it is refused;
    // 1401 comes 401 after 1000 and passes.
    constexpr long kDoubleClickMillis = 400;
    const Case cases[] = {
        {"a single click toggles", {1000}, {true}},
        {"the two reports of a double click toggle once", {1000, 1150}, {true, false}},
        {"two clicks far apart toggle twice", {1000, 3000}, {true, true}},
        {"a report right after the double-click time starts a new gesture",
         {1000, 1401},
         {true, true}},
        {"a double click, a pause and another double click",
         {1000, 1100, 5000, 5200},
         {true, false, true, false}},
        // Each report extends the gesture: rapid clicking is one gesture, not one per pair.
        {"rapid clicks in a row are one gesture", {0, 300, 600, 900}, {true, false, false, false}},
        {"the first report counts even at time zero", {0}, {true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClickGestureFilter filter(kDoubleClickMillis);
        std::vector<bool> got;
        for (long long at : c.reports)
            got.push_back(filter.Accept(at));
        EXPECT_EQ(c.accepted, got);
    }
}

TEST(ClickGestureFilter, FollowsTheConfiguredDoubleClickTime)
{
    // The same pair of reports 250 ms apart under a short and a long system setting.
    ClickGestureFilter quick(200);
    EXPECT_TRUE(quick.Accept(10'000));
    EXPECT_TRUE(quick.Accept(10'250));

    ClickGestureFilter slow(500);
    EXPECT_TRUE(slow.Accept(10'000));
    EXPECT_FALSE(slow.Accept(10'250));
}
