#pragma once

#include <wx/string.h>

/// The one change operation: lists the pictures of LastFolder, chooses one by `number`
/// (-3 random, -2 by `fileName`, -1 last, 0 and up that picture), makes it the wallpaper,
/// reports a failure in its message box, shows the change in the window (when there is one)
/// and stores the picture's number. Runs on the GUI thread.
void ChangeWallpaper(int number, wxString fileName);

/// How the main window shows a successful change (its title is in AppTitle by then): the
/// picture's index in the list and the number of pictures listed.
using AppliedPictureView = void (*)(int number, int count);

/// The main window registers its view while it exists (null when it goes); without one, as
/// with the exit switch, a change shows nothing.
void ShowAppliedPicturesIn(AppliedPictureView view);
