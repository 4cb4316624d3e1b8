#pragma once

class wxTopLevelWindow;

/// Gives the widgets of `window` a compact GTK style (less padding, smaller minimum sizes), so
/// that the fixed rows of the main window fit in a window little larger than its smallest size.
/// Affects only this window's widgets, not dialogs or menus.
void ApplyCompactStyle(wxTopLevelWindow* window);
