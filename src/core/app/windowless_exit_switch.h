#pragma once

#include <optional>

class CommandLineArguments;

/// How a run with this command line starts.
enum class ExitSwitchStart
{
    NotAsked,        // no -e: the window
    BoxBeforeChange, // -e, but the command line or a missing -f folder has a box to show first
    WithoutToolkit   // -e, and nothing to show before the change
};

/// Decided before anything changes, from the command line and whether a -f folder exists.
ExitSwitchStart PlanExitSwitch(int argc, wchar_t** argv);

/// Runs `zelk -e` before the toolkit's GUI starts, with the quit signals held (main holds them
/// from its start): the change and its record finish whatever comes. The switch opens no
/// window, and starting GTK would take most of such a run's time. It takes the steps of every
/// run (start_up.h) and then RunExitSwitch, and returns its exit status.
///
/// Returns nothing, having changed and written nothing, when the run needs the toolkit from
/// its start: no -e, or a box due before the change that the session can show. Boxes due after
/// the change are kept (TakeKeptMessageBoxes) where the session can show them; the caller has
/// them shown. Where it cannot (no display, or one without input), every box, before the change
/// or after it, is written to standard error instead, and so are the parser's complaints.
std::optional<int> RunExitSwitchWithoutToolkit(CommandLineArguments& arguments);
