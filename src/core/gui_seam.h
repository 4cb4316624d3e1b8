#pragma once

// The seam between the program and its gui.
//
// The program (`zelk`, src/main.cpp on the core library) runs everything that needs no GUI
// toolkit. The gui (`zelk-gui.so`, built from src/gui) is a module the program loads only when
// it needs a window or a box. The program calls the module's one entry, declared here; the
// module uses the core library as the program does, through the core's own headers, and is
// linked with every name resolved, so it cannot need a name the core does not offer.

/// What the gui runs, chosen by the program's start (start_plan.h).
enum class GuiRun
{
    Window,     // the main window
    ExitSwitch, // -e with its boxes shown from the start: the change, then the end
    KeptBoxes   // only the boxes a window-less -e kept
};

/// The module's entry: runs the program through the toolkit and returns the exit code. The
/// arguments come as text, each taken from its bytes as file names are (native_path.h).
extern "C" __attribute__((visibility("default"))) int ZelkRunGui(int argc, wchar_t** argv,
                                                                 GuiRun run);

/// How the program finds the entry in the module it loads.
constexpr const char* kGuiEntryName = "ZelkRunGui";
using GuiEntry = decltype(&ZelkRunGui);
