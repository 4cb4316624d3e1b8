#pragma once

// The program's logo, built into the executable in five sizes (GTK has no icon resources).

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

/// The logo at `size` x `size` pixels; `size` is 16, 32, 64, 128 or 256. Any other size gives
/// an invalid bitmap. Registers the PNG decoder first if nobody has done so.
wxBitmap ProgramBitmap(int size);

/// The logo as an icon, for the same sizes as ProgramBitmap (32 for the window and the tray).
wxIcon ProgramIcon(int size);

/// All five sizes, so the window manager can choose (wxTopLevelWindow::SetIcons).
wxIconBundle ProgramIcons();
