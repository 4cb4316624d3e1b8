#include "core/app/command_line.h"
#include "core/app/start_plan.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Builds the program's arguments from their bytes, as main gets them.
class Arguments
{
  public:
    explicit Arguments(const std::vector<std::string>& arguments) : m_storage{"zelk"}
    {
        m_storage.insert(m_storage.end(), arguments.begin(), arguments.end());
        for (std::string& argument : m_storage)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        m_parsed.emplace(static_cast<int>(m_storage.size()), m_argv.data());
    }
    const CommandLineArguments& Get() const { return *m_parsed; }

  private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_argv;
    std::optional<CommandLineArguments> m_parsed;
};

const char* RouteName(StartRoute route)
{
    switch (route)
    {
    case StartRoute::Window:
        return "window";
    case StartRoute::ExitSwitchWithGui:
        return "-e with the gui";
    case StartRoute::ExitSwitchWithoutGui:
        return "-e without the gui";
    }
    return "?";
}
} // namespace

TEST(StartPlan, DecidesTheRouteFromTheCommandLineAndAsksForBoxesOnlyWhenOneIsDue)
{
    TempDir dir;
    const std::string folder = dir.Path();
    const std::string missing = folder + "/missing";
    // A folder name in Latin-1, not valid UTF-8: it exists, and the command line names it.
    const std::string latin1 = dir.Folder("B\xfc"
                                          "cher");
    enum Session
    {
        Boxes,   // the session can show a box
        NoBoxes, // it cannot (no display, or one without input)
        Unasked  // the plan must not ask: the answer would be a box
    };
    constexpr StartRoute Window = StartRoute::Window;
    constexpr StartRoute WithGui = StartRoute::ExitSwitchWithGui;
    constexpr StartRoute WithoutGui = StartRoute::ExitSwitchWithoutGui;
    struct Case
    {
        std::vector<std::string> arguments;
        Session session;
        StartRoute route;
        bool printBoxes;
    };
    // clang-format off
    const Case cases[] = {
        {{},                                    Unasked, Window,     false},
        {{"-l", "-f", folder},                  Unasked, Window,     false},
        {{"-f", missing},                       Unasked, Window,     false}, // the window's box
        {{"-q"},                                Unasked, Window,     false}, // the window's box
        {{"-x", "-e"},                          Unasked, Window,     false}, // parsing stops before -e
        {{"-e"},                                Unasked, WithoutGui, false},
        {{"-e", "-l", "-s", "-t", "30"},        Unasked, WithoutGui, false},
        {{"-le", "-f", folder},                 Unasked, WithoutGui, false},
        {{"--exit", "--folder=" + folder},      Unasked, WithoutGui, false},
        {{"-e", "-l", "-f", latin1},            Unasked, WithoutGui, false},
        // A box before the change: the missing folder's, the usage text, the parser's complaint.
        {{"-e", "-f", missing},                 Boxes,   WithGui,    false},
        {{"-e", "-f", missing},                 NoBoxes, WithoutGui, true},
        {{"-e", "-h"},                          Boxes,   WithGui,    false},
        {{"-e", "-q"},                          Boxes,   WithGui,    false},
        {{"-e", "-q"},                          NoBoxes, WithoutGui, true},
        {{"-e", "-t", "soon"},                  Boxes,   WithGui,    false},
        {{"-e", "extra"},                       NoBoxes, WithoutGui, true}, // no positional arguments
    };
    // clang-format on
    for (const Case& c : cases)
    {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        SCOPED_TRACE("zelk " + line);
        int asked = 0;
        const StartSession session{[&]
                                   {
                                       ++asked;
                                       return c.session == Boxes;
                                   }};
        const StartPlan plan = PlanStart(Arguments(c.arguments).Get(), session);
        EXPECT_STREQ(RouteName(c.route), RouteName(plan.route));
        EXPECT_EQ(c.printBoxes, plan.printBoxes);
        EXPECT_EQ(c.session == Unasked ? 0 : 1, asked) << "times the session was asked";
    }
}
