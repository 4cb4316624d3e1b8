#pragma once

class CommandLineArguments;

/// Runs `zelk -e` before the toolkit's GUI starts, with the quit signals held (main holds them
/// from its start): the change and its record finish whatever comes. The switch opens no
/// window, and starting GTK would take most of such a run's time. It takes the steps of every
/// run (start_up.h) and then RunExitSwitch.
///
/// Returns false, having changed and written nothing, when the run needs the toolkit from its
/// start: no -e, a command line to complain about or explain, or a -f folder that does not
/// exist, whose box comes before the change. Boxes due after the change are kept
/// (TakeKeptMessageBoxes), since no toolkit shows them yet; the caller has them shown.
bool RunExitSwitchWithoutToolkit(CommandLineArguments& arguments);

/// Whether RunExitSwitchWithoutToolkit takes this command line; decided before anything
/// changes, from the command line and whether a -f folder exists.
bool ExitSwitchRunsWithoutToolkit(int argc, wchar_t** argv);
