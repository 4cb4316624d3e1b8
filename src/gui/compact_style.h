#pragma once

class wxTopLevelWindow;

/// Gives the widgets of `window` a compact GTK style (less padding, smaller minimum sizes), so
/// that the fixed layout of the main window fits the Windows-sized window it was drawn for.
/// Affects only this window's widgets, not dialogs or menus.
void ApplyCompactStyle(wxTopLevelWindow* window);
