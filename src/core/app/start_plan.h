#pragma once

#include <functional>

class CommandLineArguments;

/// How a run starts.
enum class StartRoute
{
    Window,              // no -e: the gui opens the main window
    ExitSwitchWithGui,   // -e with a box due before the change, which the session can show
    ExitSwitchWithoutGui // -e without the gui; the boxes it keeps are shown after the change
};

struct StartPlan
{
    StartRoute route = StartRoute::Window;
    /// Without the gui, where no box can open (no display, or one without input): every box,
    /// before the change or after it, and the parser's complaints go to standard error.
    bool printBoxes = false;
};

/// What the session offers a run.
struct StartSession
{
    /// Whether a box can open (box_session.h).
    std::function<bool()> canShowBoxes;
};

/// Decides how a run starts, before anything changes: from the command line, whether its -f
/// folder exists, and, only where a box is due before the change, whether the session can show
/// one (so that a plain change never probes the displays). Parses silently: the run that shows
/// the parser's complaints parses again.
[[nodiscard]] StartPlan PlanStart(const CommandLineArguments& arguments,
                                  const StartSession& session);
