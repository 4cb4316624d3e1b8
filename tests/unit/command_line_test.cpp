/*
 * Checks the program's option handling in three parts: the seed computed from clock values, the
 * options that DeclareOptions registers with a wxCmdLineParser, and the conversion of raw argv
 * bytes by CommandLineArguments. Options must be declared before Parse, and Parse returns 0 only
 * when the whole line was accepted.
 */
#include "core/app/command_line.h"
#include "core/engine/native_path.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/cmdline.h>

TEST(Seed, IsHalfTheProductOfSecondAndMillisecond)
{
    EXPECT_EQ(0u, SeedFromClock(0, 999)); // the first second of each minute
    EXPECT_EQ(0u, SeedFromClock(42, 0));  // a whole second
    // 59 * 999 is 58941, and half of that is cut to 29470.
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
        // An empty folder in the table means that -f must not be found at all.
        EXPECT_EQ(*c.folder != 0, parser.Found("f", &folder));
        EXPECT_EQ(wxString(c.folder), folder);
        // Found leaves the variable alone when the option is absent, so it needs a start value.
        long seconds = 0;
        parser.Found("t", &seconds);
        EXPECT_EQ(c.seconds, seconds);
        for (const char* name : {"l", "s", "m", "e"})
            EXPECT_EQ(strchr(c.switches, name[0]) != nullptr, parser.Found(name)) << name;
    }
}

TEST(CommandLine, RefusesUndeclaredOptionsAndBadNumbers)
{
    // Besides unknown switches and a value that is no number, this covers -f without its value and
    // a word that belongs to no option.
    for (const char* line : {"-h", "-x -l", "-t abc", "-f", "stray"})
    {
        wxCmdLineParser parser{wxString(line)};
        DeclareOptions(parser);
        EXPECT_NE(0, parser.Parse(false)) << line;
    }
}

TEST(CommandLine, KeepsTheBytesOfAFolderNameInAnyEncoding)
{
    // Latin-1, a stray continuation byte and a cut-off sequence keep their bytes; valid UTF-8
    // beside them reads as its characters.
    const std::vector<std::string> folders = {"/home/u/B\xfc"
                                              "cher",
                                              "/tmp/\x80\xff", "/tmp/\xc3", "/tmp/\xc3\xa4 b"};
    for (const std::string& folder : folders)
    {
        SCOPED_TRACE(folder);
        // argv needs writable characters, hence the std::string copies. The closing null pointer
        // is not counted, and Values() must end with one as well.
        std::string program = "zelk", option = "-f", value = folder;
        char* argv[] = {program.data(), option.data(), value.data(), nullptr};
        CommandLineArguments arguments(3, argv);
        ASSERT_EQ(3, arguments.Count());
        EXPECT_EQ(nullptr, arguments.Values()[3]);

        wxCmdLineParser parser(arguments.Count(), arguments.Values());
        DeclareOptions(parser);
        ASSERT_EQ(0, parser.Parse(false));
        wxString found;
        ASSERT_TRUE(parser.Found("f", &found));
        // The name has to survive the way through wxString and back byte for byte, or the folder
        // could not be opened.
        EXPECT_EQ(folder, ToNativePath(found));
    }
    std::string program = "zelk", value = "/tmp/\xc3\xa4 b";
    char* argv[] = {program.data(), value.data(), nullptr};
    CommandLineArguments arguments(2, argv);
    EXPECT_EQ(wxString(L"/tmp/\u00e4 b"), wxString(arguments.Values()[1]));
}
