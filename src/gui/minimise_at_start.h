#pragma once

class wxTopLevelWindow;

/// Shows `window` minimised. On X11 the window manager maps it minimised from the start. GDK's
/// Wayland backend drops a minimise request for a window the compositor does not know yet, so
/// there the request is made again once the first frame is on the screen (the window flashes
/// up for that frame).
void ShowMinimised(wxTopLevelWindow& window);
