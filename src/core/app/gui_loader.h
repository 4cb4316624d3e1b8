#pragma once

#include "core/gui_seam.h"

class CommandLineArguments;

/// The module's file name. It is looked for next to the program (the build folder), then in
/// the installed layout's library folder. Loading the toolkit's libraries takes most of a
/// window-less run's time, so the program loads the module only when it needs it.
constexpr const char* kGuiModuleName = "zelk-gui.so";

/// Loads the gui module and runs `run` there. Returns the exit code; when the module cannot be
/// loaded, says why on standard error and returns 1.
int RunGui(CommandLineArguments& arguments, GuiRun run);
