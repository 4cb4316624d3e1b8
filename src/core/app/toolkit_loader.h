#pragma once

class CommandLineArguments;

/// The program's toolkit part (windows, tray icon, message boxes: wxGTK and GTK) lives in a
/// module of its own. Loading those libraries takes most of a windowless run's time, so the
/// program loads the module only when it needs it. Its entry point (toolkit_seam.h) is looked
/// up by this name and has this type.
constexpr const char* kToolkitEntryName = "ZelkRunWithToolkit";
using ToolkitEntry = int (*)(int argc, wchar_t** argv);

/// The module's file name, and where it is looked for: next to the program (the build
/// folder), then in the installed layout's library folder.
constexpr const char* kToolkitModuleName = "zelk-gui.so";

/// Loads the module and runs the program through the toolkit: MyApp, or the kept boxes.
/// Returns the exit code; when the module cannot be loaded, says why on standard error and
/// returns 1.
int RunWithToolkit(CommandLineArguments& arguments);
