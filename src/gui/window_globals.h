#pragma once

// The main window's shared state. Used on the GUI thread only.

class MyFrame;
class wxStatusBar;
class wxStaticText;

// Set by the main window's constructor, null again when it is destroyed; null all along when
// the program runs without a window.
extern MyFrame* MainFrame;
extern wxStatusBar* StatusBar;
extern wxStaticText* FolderLabel;

// Countdown state of the change timer, written by its start, stop and tick handlers.
extern bool TimerRunning;
extern int SecondsTotal;
extern int SecondsLeft;
extern int SecondsElapsed;

/// Puts the countdown state back to that of the program's start (the GUI tests run the program
/// many times in one process). The window pointers follow the main window's own life.
void ResetCountdownState();
