#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The unit tests use no display and no daemon: without the caller's session they can
    // neither reach its servers nor start one (D-Bus would autolaunch a bus on an X display).
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        unsetenv(name);
    wxInitializer wx(argc, argv);
    if (!wx.IsOk())
    {
        fprintf(stderr, "could not initialise wxWidgets\n");
        return 1;
    }
    // wx's own messages go to stderr so that no test ever waits on a dialog.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
