#include "app/command_line.h"

#include <gtest/gtest.h>
#include <wx/cmdline.h>

TEST(Seed, IsHalfTheProductOfSecondAndMillisecond)
{
    EXPECT_EQ(0u, SeedFromClock(0, 999)); // the first second of each minute
    EXPECT_EQ(0u, SeedFromClock(42, 0));  // a whole second
    EXPECT_EQ(29470u, SeedFromClock(59, 999));
    EXPECT_EQ(7u, SeedFromClock(3, 5)); // halved by integer division
}

TEST(CommandLine, AcceptsEveryValueFormAndCombinedSwitches)
{
    struct Case
    {
        const char* line;
        const char* folder;
        long seconds;
        const char* switches;
    };
    const Case cases[] = {
        {"-f /pics -t 90 -l", "/pics", 90, "l"},
        {"--folder=/pics --time=90 -lse", "/pics", 90, "lse"},
        {"-f/pics -t90 -m", "/pics", 90, "m"},
        {"-t -5", "", -5, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        wxCmdLineParser parser(wxString(c.line));
        DeclareOptions(parser);
        ASSERT_EQ(0, parser.Parse(false));
        wxString folder;
        EXPECT_EQ(*c.folder != 0, parser.Found("f", &folder));
        EXPECT_EQ(wxString(c.folder), folder);
        long seconds = 0;
        parser.Found("t", &seconds);
        EXPECT_EQ(c.seconds, seconds);
        for (const char* name : {"l", "s", "m", "e"})
            EXPECT_EQ(strchr(c.switches, name[0]) != nullptr, parser.Found(name)) << name;
    }
}

TEST(CommandLine, RefusesUndeclaredOptionsAndBadNumbers)
{
    for (const char* line : {"-h", "-x -l", "-t abc", "-f", "stray"})
    {
        wxCmdLineParser parser{wxString(line)};
        DeclareOptions(parser);
        EXPECT_NE(0, parser.Parse(false)) << line;
    }
}
