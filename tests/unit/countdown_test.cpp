/*
 * Pins the arithmetic behind the countdown: its text, the timer interval in milliseconds and the
 * step taken on each tick.
 */
#include "core/engine/countdown.h"

#include <climits>
#include <gtest/gtest.h>

TEST(Countdown, TextIsMinutesColonSeconds)
{
    struct Case
    {
        int seconds;
        const char* want;
    };
    // Nothing is padded with zeros, and both parts keep the sign: -61 gives -61 / 60 = -1 and -61
    // % 60 = -1.
    const Case cases[] = {{299, "4:59"}, {60, "1:0"},      {5, "0:5"},    {0, "0:0"},
                          {-1, "0:-1"},  {21540, "359:0"}, {-61, "-1:-1"}};
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.want), CountdownText(c.seconds)) << c.seconds;
}

TEST(Countdown, IntervalComesFromTheOptionOrTheSpinControls)
{
    // A nonzero option wins over the hours and minutes; otherwise 5:59 gives 359 * 60000 =
    // 21540000.
    EXPECT_EQ(90000, TimerIntervalMillis(90, 5, 59));
    EXPECT_EQ(3600000, TimerIntervalMillis(0, 1, 0));
    EXPECT_EQ(21540000, TimerIntervalMillis(0, 5, 59));
    EXPECT_EQ(0, TimerIntervalMillis(0, 0, 0));
    EXPECT_EQ(3000000000LL, TimerIntervalMillis(3000000, 0, 0)); // no wrap-around

    EXPECT_TRUE(IsUsableInterval(60000));
    EXPECT_TRUE(IsUsableInterval(INT_MAX));
    EXPECT_FALSE(IsUsableInterval(0));
    EXPECT_FALSE(IsUsableInterval(-5000));
    EXPECT_FALSE(IsUsableInterval(static_cast<long long>(INT_MAX) + 1));
}

// At the range of 2 elapsed stops, while left goes on to -1.
TEST(Countdown, TickFillsTheGaugeUpToItsRangeAndCountsBelowZero)
{
    int elapsed = 0;
    int left = 2;
    AdvanceCountdown(elapsed, left, 2);
    AdvanceCountdown(elapsed, left, 2);
    EXPECT_EQ(2, elapsed);
    EXPECT_EQ(0, left);
    AdvanceCountdown(elapsed, left, 2);
    EXPECT_EQ(2, elapsed);
    EXPECT_EQ(-1, left);
}
