/*
 * Feeds argument lists through JudgeCommandLine to see whether they count as a request for help, a
 * mistake or neither, then examines the usage text wxCmdLineParser generates from the declared
 * options. One text test needs the German wxWidgets catalogue installed and stops at its first
 * assertion without it. The other compares the box layout line by line with the parser's own
 * output.
 */
#include "core/app/command_line.h"
#include "core/app/toolkit_texts.h"
#include "core/app/usage_request.h"
#include "gui/usage_box_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

namespace
{
UsageRequest Judge(std::vector<std::string> arguments)
{
    // The name goes in before any pointer is taken, because inserting moves the strings and would
    // leave earlier pointers dangling. {"-l", "-h"} becomes a count of 3.
    arguments.insert(arguments.begin(), "zelk");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The closing null follows the convention of main's argv and is not counted: the count comes
    // from arguments.size().
    argv.push_back(nullptr);
    CommandLineArguments parsed(static_cast<int>(arguments.size()), argv.data());
    return JudgeCommandLine(parsed.Count(), parsed.Values());
}
} // namespace

TEST(UsageRequest, TellsARequestForHelpFromAMistake)
{
    struct Case
    {
        std::vector<std::string> arguments;
        UsageRequest request;
    };
    const Case cases[] = {
        {{}, UsageRequest::None},
        {{"-l", "-f", "/pics", "-t", "90"}, UsageRequest::None},
        {{"-h"}, UsageRequest::Help},
        {{"--help"}, UsageRequest::Help},
        {{"-l", "-h"}, UsageRequest::Help},
        {{"-x"}, UsageRequest::Mistake},
        {{"--hilfe"}, UsageRequest::Mistake},
        {{"-t", "bald"}, UsageRequest::Mistake},
        {{"-f"}, UsageRequest::Mistake},
        {{"stray"}, UsageRequest::Mistake},
    };
    for (const Case& c : cases)
    {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(static_cast<int>(c.request), static_cast<int>(Judge(c.arguments)));
    }
    EXPECT_EQ(0, UsageExitStatus(UsageRequest::Help));
    EXPECT_EQ(2, UsageExitStatus(UsageRequest::Mistake));
}

TEST(UsageText, ToolkitTextsComeFromItsGermanCatalogue)
{
    // Has to come before GetUsageString, which looks up its translations while it builds the text.
    ASSERT_TRUE(UseGermanToolkitTexts()) << "the toolkit's German catalogue (package wx3.2-i18n)";
    wxCmdLineParser parser(wxString("-q"));
    DeclareOptions(parser);
    const wxString usage = parser.GetUsageString();
    EXPECT_TRUE(usage.StartsWith(L"Verwendung: ")) << usage;
    EXPECT_FALSE(usage.Contains(L"Usage")) << usage;
    // The program's own descriptions stay as they are.
    EXPECT_TRUE(usage.Contains(L"Lädt beim Start ein neues Bild")) << usage;
    EXPECT_EQ(wxString(L"Unbekannte Option „%s“"), wxGetTranslation("Unknown option '%s'"));
}

TEST(UsageText, BoxPutsEachDescriptionOnAnIndentedLineOfItsOwn)
{
    wxCmdLineParser parser;
    DeclareOptions(parser);
    const wxString complaint = L"Unbekannte Option „q“";
    // The parser's text ends with a line break, so the complaint becomes a line of its own at the
    // end.
    const wxString usage = parser.GetUsageString() + complaint;
    ASSERT_TRUE(usage.Contains(wxT("\t"))) << "the parser's columns: " << usage;

    // The '\0' turns off wxSplit's escape character, so a backslash could not join two lines.
    const wxArrayString lines = wxSplit(UsageTextForBox(usage), '\n', '\0');
    // One usage line, two lines for each of the six options and the complaint make 14.
    ASSERT_EQ(1u + 2 * 6 + 1, lines.size()) << UsageTextForBox(usage);
    EXPECT_EQ(wxSplit(usage, '\n', '\0')[0], lines[0]);
    const wxString options[] = {L"  -f, --folder=<str>", L"  -l, --loadpicture",
                                L"  -t, --time=<num>",   L"  -s, --subdirs",
                                L"  -m, --minimize",     L"  -e, --exit"};
    const wxString descriptions[] = {
        L"Startet im angegebenen Ordner",
        L"Lädt beim Start ein neues Bild",
        L"Wechselt nach angegebener Zeit (in Sekunden)",
        L"Lädt auch aus Unterverzeichnissen",
        L"Startet das Programm minimiert",
        L"Beendet das Programm direkt wieder -l und -f werden ausgeführt"};
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(options[i], lines[1 + 2 * i]);
        EXPECT_EQ(wxString(L"        ") + descriptions[i], lines[2 + 2 * i]);
    }
    EXPECT_EQ(complaint, lines.Last());
}
