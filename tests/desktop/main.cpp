#include "desktop_test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work anywhere (InitGoogleTest has taken the flag out of argv).
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // These tests change desktop settings: never in the user's own session.
    if (PrivateHome().empty())
    {
        std::fprintf(stderr,
                     "desktop_tests: run in a private session: "
                     "tests/with-xvfb.sh --dbus %s\n",
                     argv[0]);
        return 1;
    }
    wxInitializer wx(argc, argv);
    if (!wx.IsOk())
    {
        std::fprintf(stderr, "could not initialise wxWidgets\n");
        return 1;
    }
    // wx's own messages go to stderr so that no test ever waits on a dialog.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
