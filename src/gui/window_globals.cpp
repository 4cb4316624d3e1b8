/*
 * Defines the shared window pointers and countdown values; the reset touches the countdown values
 * only.
 */
#include "gui/window_globals.h"

MyFrame* MainFrame = nullptr;
wxStatusBar* StatusBar = nullptr;
wxStaticText* FolderLabel = nullptr;

bool TimerRunning = false;
int SecondsTotal = 0;
int SecondsLeft = 0;
int SecondsElapsed = 0;

void ResetCountdownState()
{
    TimerRunning = false;
    SecondsTotal = 0;
    SecondsLeft = 0;
    SecondsElapsed = 0;
}
