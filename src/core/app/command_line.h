#pragma once

class wxCmdLineParser;

/// Declares the program's six options on `parser`, in their fixed order.
void DeclareOptions(wxCmdLineParser& parser);

/// The seed of the random generator from the wall clock's second (0-59) and millisecond
/// (0-999): their product halved, so 0 to 29470.
unsigned SeedFromClock(int second, int millisecond);

/// The same, read from the current time.
unsigned SeedFromCurrentTime();

/// Takes what the parsed command line (`Options`) sets for this run: -t into TimerSeconds, -s
/// into IncludeSubDirs, and AllowJpg.
void TakeCommandLineValues();

/// Whether a picture is changed at start: -l, or the stored StartWithNewPic.
bool ChangeAtStartWanted();
