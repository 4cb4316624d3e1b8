/*
 * Feeds scripted click times to two stateful classifiers and compares their answers, call by call,
 * with an expected list. DoubleClickRecogniser says true for the click that completes a pair,
 * ActivationGesture for the call that starts a new gesture, so their answers to the same rhythm
 * are opposites. Both judge a call by what came before it, so every case uses a fresh object and
 * passes its times in order. The double-click time is an argument of each call, and nothing here
 * sleeps.
 */
#include "gui/double_click.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace
{
ClickTime Server(std::uint32_t millis)
{
    // The flag names the clock: true for the server's, false for the steady one. Times with
    // different flags must not pair, however close their numbers are.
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
        // One expected answer per click; the vectors are compared whole, so a differing length
        // fails too.
        std::vector<bool> completes;
    };
    constexpr long kDoubleClickMillis = 400;
    // The limit is inclusive: 1400 - 1000 = 400 pairs, 401 does not. A completed pair is used up,
    // so in 0, 100, 200 the last click finds no partner. Across the wrap, 0x00000010 - 0xFFFFFF00
    // is 0x110 = 272 ms in 32-bit arithmetic, which pairs, while 4900 - 5000 becomes a huge gap,
    // which does not.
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

    // A second object, because the first still remembers its own clicks.
    DoubleClickRecogniser slow;
    EXPECT_FALSE(slow.IsSecondClick(Server(10'000), 500));
    EXPECT_TRUE(slow.IsSecondClick(Server(10'250), 500));
}

TEST(ActivationGesture, AnActivationWithinTheDoubleClickTimeOfThePreviousIsTheSameGesture)
{
    struct Case
    {
        const char* what;
        std::vector<int> millis; // arrival times
        std::vector<bool> starts;
    };
    // The time runs from the previous activation, not from the gesture's first: in 0, 300, 600 the
    // last is 600 ms after the start but only 300 ms after its predecessor, so it still joins. In
    // 0, 150, 1000 the gap of 850 ms starts a new gesture.
    const Case cases[] = {
        {"a lone click toggles", {1000}, {true}},
        {"a double click toggles once", {1000, 1150}, {true, false}},
        {"exactly the double-click time is still the same gesture", {1000, 1400}, {true, false}},
        {"just past it, the second click is one of its own", {1000, 1401}, {true, true}},
        {"two separate clicks toggle twice", {1000, 3000}, {true, true}},
        {"a triple click toggles once", {0, 150, 300}, {true, false, false}},
        {"a host calling in a loop toggles once",
         {0, 50, 100, 150, 200, 250},
         {true, false, false, false, false, false}},
        {"two double clicks apart toggle twice", {0, 150, 1000, 1150}, {true, false, true, false}},
        {"a click soon after a double click's end joins it", {0, 300, 600}, {true, false, false}},
    };
    constexpr std::chrono::milliseconds kDoubleClick{400};
    // An hour past the clock's epoch, so that a case's time 0 differs from a default-constructed
    // time point.
    const ActivationGesture::Clock::time_point origin{std::chrono::hours(1)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ActivationGesture gesture;
        std::vector<bool> got;
        for (int at : c.millis)
            got.push_back(
                gesture.StartsGesture(origin + std::chrono::milliseconds(at), kDoubleClick));
        EXPECT_EQ(c.starts, got);
    }
}

TEST(ActivationGesture, FollowsTheSystemsDoubleClickTime)
{
    // The same two clicks 250 ms apart under a short and a long system setting.
    using std::chrono::milliseconds;
    const ActivationGesture::Clock::time_point at{std::chrono::hours(1)};
    ActivationGesture quick;
    EXPECT_TRUE(quick.StartsGesture(at, milliseconds(200)));
    // 250 ms exceeds the 200 ms setting, so this activation starts a gesture of its own.
    EXPECT_TRUE(quick.StartsGesture(at + milliseconds(250), milliseconds(200)));

    ActivationGesture slow;
    EXPECT_TRUE(slow.StartsGesture(at, milliseconds(500)));
    EXPECT_FALSE(slow.StartsGesture(at + milliseconds(250), milliseconds(500)));
}
