/*
 * Sets and later removes GDK_GL, tracking ownership in one flag.
 */
#include "gui/toolkit_environment.h"

#include <cstdlib>

namespace
{
bool switchedOff = false;
} // namespace

void SwitchOffToolkitOpenGl()
{
    // Even an empty GDK_GL counts as set.
    if (!std::getenv("GDK_GL"))
        switchedOff = setenv("GDK_GL", "disable", 0) == 0;
}

void RestoreToolkitEnvironment()
{
    if (switchedOff)
        unsetenv("GDK_GL");
    switchedOff = false;
}
