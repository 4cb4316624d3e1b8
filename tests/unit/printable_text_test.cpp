/*
 * Runs byte strings through EscapeControlCharacters: well-formed UTF-8 text stays as it is, while
 * control characters and malformed bytes turn into visible escapes.
 */
#include "core/engine/printable_text.h"

#include <gtest/gtest.h>
#include <string>

TEST(EscapeControlCharacters, LeavesNothingATerminalWouldObey)
{
    struct Case
    {
        std::string bytes;
        std::string want;
    };
    // Some literals are split because a \x escape swallows every hex digit after it: unsplit,
    // \x9b2J would begin with \x9b2. The NUL case gives its length, 8, as the string would
    // otherwise end at the NUL.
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
