#include "gui/double_click.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
ClickTime Server(std::uint32_t millis)
{
    return {millis, true};
}
ClickTime Steady(std::uint32_t millis)
{
    return {millis, false};
}
} // namespace

TEST(DoubleClickRecogniser, TheSecondOfTwoClicksWithinTheTimeCompletesADoubleClick)
{
    struct Case
    {
        const char* what;
        std::vector<ClickTime> clicks;
        std::vector<bool> completes;
    };
    constexpr long kDoubleClickMillis = 400;
    const Case cases[] = {
        {"a lone click does nothing", {Server(1000)}, {false}},
        {"a double click completes on its second click",
         {Server(1000), Server(1150)},
         {false, true}},
        {"exactly the double-click time still pairs", {Server(1000), Server(1400)}, {false, true}},
        {"two clicks far apart are two lone clicks", {Server(1000), Server(3000)}, {false, false}},
        {"just past the double-click time is a lone click again",
         {Server(1000), Server(1401)},
         {false, false}},
        {"a late second click starts a new pair with the next",
         {Server(1000), Server(2000), Server(2100)},
         {false, false, true}},
        {"two double clicks in a row",
         {Server(0), Server(100), Server(600), Server(700)},
         {false, true, false, true}},
        {"a triple click is one double click and a lone click",
         {Server(0), Server(100), Server(200)},
         {false, true, false}},
        {"four quick clicks are two double clicks",
         {Server(0), Server(100), Server(200), Server(300)},
         {false, true, false, true}},
        {"the server's clock wraps around between the clicks",
         {Server(0xFFFFFF00u), Server(0x00000010u)},
         {false, true}},
        {"an earlier server time (out of order) does not pair",
         {Server(5000), Server(4900)},
         {false, false}},
        {"times of the two clocks are never paired", {Server(1000), Steady(1100)}, {false, false}},
        {"clicks without an input event pair on the steady clock",
         {Steady(70'000), Steady(70'200)},
         {false, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DoubleClickRecogniser recogniser;
        std::vector<bool> got;
        for (ClickTime at : c.clicks)
            got.push_back(recogniser.IsSecondClick(at, kDoubleClickMillis));
        EXPECT_EQ(c.completes, got);
    }
}

TEST(DoubleClickRecogniser, FollowsTheSystemsDoubleClickTime)
{
    // The same two clicks 250 ms apart under a short and a long system setting.
    DoubleClickRecogniser quick;
    EXPECT_FALSE(quick.IsSecondClick(Server(10'000), 200));
    EXPECT_FALSE(quick.IsSecondClick(Server(10'250), 200));

    DoubleClickRecogniser slow;
    EXPECT_FALSE(slow.IsSecondClick(Server(10'000), 500));
    EXPECT_TRUE(slow.IsSecondClick(Server(10'250), 500));
}
