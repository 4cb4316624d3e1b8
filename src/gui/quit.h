#pragma once

class wxApp;

/// Asks the event loop to end as soon as it runs (also from OnInit, before the loop exists).
/// The process then exits with code 0.
void RequestQuit();

/// Starts following the modal dialogs the program opens, which QuitFromOutside needs to know.
/// Call once in OnInit, before the first message box can appear.
void TrackModalDialogs();

/// Ends the program the normal way when asked from outside (a signal): every top-level window
/// closes and the loop ends, and OnExit closes the settings. While a modal dialog or message box
/// is open, it is answered with Cancel first and the windows close only once its caller has
/// returned: closing them under the open box would destroy the box's parent while it runs.
/// Boxes that would open after the request are not shown.
void QuitFromOutside();

/// Whether the program was asked to end from outside; the start-up then goes no further.
bool QuitRequested();

/// From now on SIGTERM, SIGINT and SIGHUP end `app` the normal way (QuitFromOutside), from its
/// event loop rather than the signal context; one held back meanwhile is delivered now.
void EndOnQuitSignals(wxApp& app);
