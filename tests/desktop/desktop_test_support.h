#pragma once

#include <string>

// The desktop tests run as one program in a private session (tests/with-xvfb.sh --dbus): their
// own Xvfb, their own D-Bus session bus, and HOME and the XDG folders in a fresh folder, so
// that no test touches the user's settings or desktop.

/// The private session's HOME, or "" when the program runs outside such a session.
std::string PrivateHome();

/// The colour (0xRRGGBB) of the screen at (x, y), read back from the X server; -1 on error.
long RootPixelAt(int x, int y);

struct ScreenSize
{
    int width = 0;
    int height = 0;
};
/// The size of the X server's default screen (0 x 0 without a server).
ScreenSize RootScreenSize();
