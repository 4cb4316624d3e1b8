/*
 * Checks that NumberToString writes plain decimal digits without grouping, down to the most
 * negative int.
 */
#include "core/engine/number_text.h"

#include <climits>
#include <gtest/gtest.h>

TEST(NumberToString, WritesLikePercentD)
{
    EXPECT_EQ(wxString("0"), NumberToString(0));
    EXPECT_EQ(wxString("-17"), NumberToString(-17));
    EXPECT_EQ(wxString("1234567"), NumberToString(1234567));
    // The edge case: the magnitude of INT_MIN does not fit an int, so negating it first would
    // overflow.
    EXPECT_EQ(wxString("-2147483648"), NumberToString(INT_MIN));
}
