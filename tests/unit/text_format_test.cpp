/*
 * Checks the program's small text and number helpers: plain integers, the wallpaper failure
 * message, the countdown with its interval, and the escaping of text for a terminal. The expected
 * strings are exact, including German wording and unpadded seconds.
 */
#include "core/engine/countdown.h"
#include "core/engine/failure_message.h"
#include "core/engine/number_text.h"
#include "core/engine/printable_text.h"

#include <climits>
#include <gtest/gtest.h>

TEST(NumberToString, WritesLikePercentD)
{
    EXPECT_EQ(wxString("0"), NumberToString(0));
    EXPECT_EQ(wxString("-17"), NumberToString(-17));
    EXPECT_EQ(wxString("1234567"), NumberToString(1234567));
    // The smallest int has no positive counterpart, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(wxString("-2147483648"), NumberToString(INT_MIN));
}

TEST(WallpaperFailure, MessageAndCaptionKeepTheirForm)
{
    EXPECT_EQ(wxString::FromUTF8("Es ist ein Fehler aufgetreten:\n/home/u/Bilder/ä b.jpg\n\n"
                                 "Fehler Nummer: 2\n\n2 - Bild nicht gefunden\n0 - anderer Fehler"),
              WallpaperFailureMessage(wxString::FromUTF8("/home/u/Bilder/ä b.jpg"), 2));
    EXPECT_EQ(wxString("Fehler Nummer: 123456"), WallpaperFailureCaption(123456));
}

TEST(Countdown, TextIsMinutesColonSeconds)
{
    struct Case
    {
        int seconds;
        const char* want;
    };
    // Division and remainder both round toward zero: -61 gives -1 and -1, hence "-1:-1". Seconds
    // are not padded, so 60 is "1:0".
    const Case cases[] = {{299, "4:59"}, {60, "1:0"},      {5, "0:5"},    {0, "0:0"},
                          {-1, "0:-1"},  {21540, "359:0"}, {-61, "-1:-1"}};
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.want), CountdownText(c.seconds)) << c.seconds;
}

TEST(Countdown, IntervalComesFromTheOptionOrTheSpinControls)
{
    // A nonzero option in seconds wins over the hours and minutes: 90 gives 90000. With 0 the
    // controls count, and 5 h 59 min is 21540 s.
    EXPECT_EQ(90000, TimerIntervalMillis(90, 5, 59));
    EXPECT_EQ(3600000, TimerIntervalMillis(0, 1, 0));
    EXPECT_EQ(21540000, TimerIntervalMillis(0, 5, 59));
    EXPECT_EQ(0, TimerIntervalMillis(0, 0, 0));
    EXPECT_EQ(3000000000LL, TimerIntervalMillis(3000000, 0, 0)); // no wrap-around

    // Usable means above zero and no larger than an int can hold.
    EXPECT_TRUE(IsUsableInterval(60000));
    EXPECT_TRUE(IsUsableInterval(INT_MAX));
    EXPECT_FALSE(IsUsableInterval(0));
    EXPECT_FALSE(IsUsableInterval(-5000));
    EXPECT_FALSE(IsUsableInterval(static_cast<long long>(INT_MAX) + 1));
}

TEST(Countdown, TickFillsTheGaugeUpToItsRangeAndCountsBelowZero)
{
    int elapsed = 0;
    int left = 2;
    AdvanceCountdown(elapsed, left, 2);
    AdvanceCountdown(elapsed, left, 2);
    EXPECT_EQ(2, elapsed);
    EXPECT_EQ(0, left);
    // One tick past the end: the elapsed value stays at the range of 2 while the remaining time
    // goes on to -1.
    AdvanceCountdown(elapsed, left, 2);
    EXPECT_EQ(2, elapsed);
    EXPECT_EQ(-1, left);
}

TEST(EscapeControlCharacters, LeavesNothingATerminalWouldObey)
{
    struct Case
    {
        std::string bytes;
        std::string want;
    };
    // Invalid UTF-8 is escaped byte by byte, a valid C1 character as one code point. Some literals
    // are split because a hex escape would swallow following hex digits, such as the 2 in "2J".
    // The text with a NUL needs its length of 8, or it would end at "nul".
    const Case cases[] = {
        {"/home/u/Bilder/a b.jpg", "/home/u/Bilder/a b.jpg"},
        {"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"}, // ä € 😀
        {"x\x1b[31mred\x1b]0;title\x07", "x\\x1b[31mred\\x1b]0;title\\x07"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\u009b2J"},                 // C1 control written as UTF-8
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"}, // the next character is no control
        {"latin1 B\xfc"
         "cher \x9b",
         "latin1 B\\xfccher \\x9b"}, // not UTF-8
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, EscapeControlCharacters(c.bytes));
    }
}
