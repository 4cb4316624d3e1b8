/*
 * Checks that GDK_GL is set to "disable" only between switch-off and restore, and that a value
 * already present survives both calls.
 */
#include "gui/toolkit_environment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{
std::string GdkGl()
{
    const char* value = std::getenv("GDK_GL");
    return value ? value : "(unset)";
}
} // namespace

TEST(ToolkitEnvironment, OpenGlIsOffOnlyForTheStartAndTheUsersSettingWins)
{
    unsetenv("GDK_GL");
    SwitchOffToolkitOpenGl();
    EXPECT_EQ("disable", GdkGl());
    RestoreToolkitEnvironment();
    EXPECT_EQ("(unset)", GdkGl()); // the programs started later inherit nothing

    setenv("GDK_GL", "always", 1);
    SwitchOffToolkitOpenGl();
    EXPECT_EQ("always", GdkGl());
    RestoreToolkitEnvironment();
    EXPECT_EQ("always", GdkGl());
    // The environment belongs to the whole process, so the variable is removed for later tests.
    unsetenv("GDK_GL");
}
