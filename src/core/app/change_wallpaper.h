#pragma once

#include <wx/string.h>

/// The one change operation: lists the pictures of LastFolder, chooses one by `number`
/// (-3 random, -2 by `fileName`, -1 last, 0 and up that picture), makes it the wallpaper,
/// reports a failure in its message box, shows the change in the registered view (when there
/// is one) and stores the picture's number. Runs on the GUI thread.
void ChangeWallpaper(int number, wxString fileName);

/// The same for a caller that needs to know how it went (the exit switch's exit status): true
/// when the picture was changed, false when a failure was reported instead.
[[nodiscard]] bool TryChangeWallpaper(int number, const wxString& fileName);
