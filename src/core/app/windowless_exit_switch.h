#pragma once

class CommandLineArguments;

/// Runs `zelk -e` without the gui, with the quit signals held (main holds them from its start):
/// the change and its record finish whatever comes. The switch opens no window, and starting
/// GTK would take most of such a run's time. It takes the steps of every run (start_up.h) and
/// then RunExitSwitch, and returns its exit status.
///
/// With `printBoxes` (no box can open in this session) every box and the parser's complaints
/// go to standard error as they come. Otherwise the boxes are kept (TakeKeptMessageBoxes) for
/// the caller to show once the change is done.
[[nodiscard]] int RunExitSwitchWithoutGui(CommandLineArguments& arguments, bool printBoxes);
