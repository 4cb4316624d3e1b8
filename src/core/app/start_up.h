#pragma once

// The steps every run takes, with a window or without one (the exit switch), so that both
// take them alike.

/// The first steps: seeds the random generator from the clock, opens the settings, reads the
/// four stored values and declares the options on `Options`. The caller then hands `Options`
/// the command line and parses it (with the window, errors and usage go to a box).
void BeginRun();

/// Applies -f once the options are parsed: an existing folder becomes LastFolder (and is
/// stored when `store`); a missing one gets the "Zelk Error" box and changes nothing.
void TakeFolderOption(bool store);

/// The exit switch (-e) once the options are parsed: the -f folder for this run only, then a
/// change when -l or StartWithNewPic asks for one. Opens no window; its boxes go through
/// ShowMessageBox, shown at once or kept, whatever is installed.
/// Returns the run's exit status, so that scripts and login jobs can tell: 1 when the change
/// it was asked for failed (its box says why), 0 when the picture changed or no change was
/// asked for. A missing -f folder alone is no failure: the change then uses the stored folder.
[[nodiscard]] int RunExitSwitch();

/// The last step: closes the settings object, which writes nothing. Every value was written
/// when it was set, and a failed write got its box then.
void EndRun();
