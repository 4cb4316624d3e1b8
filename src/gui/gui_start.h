#pragma once

class wxApp;

/// The first steps of a run that parses its command line in the gui (the window, or -e with its
/// boxes shown from the start): boxes and quit signals go through the toolkit, the settings
/// open, and the command line is parsed with its usage text and complaints in a box.
/// Returns false when the program was asked to end meanwhile (a quit signal while the usage box
/// was open): no window and no change any more. Otherwise the command line's values are taken.
bool BeginGuiRun(wxApp& app);
