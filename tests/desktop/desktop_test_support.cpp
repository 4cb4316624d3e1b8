/*
 * Returns HOME only if ZELK_PRIVATE_SESSION holds exactly the same path, otherwise an empty
 * string.
 */
#include "desktop_test_support.h"

#include <cstdlib>

std::string PrivateHome()
{
    const char* session = std::getenv("ZELK_PRIVATE_SESSION");
    const char* home = std::getenv("HOME");
    if (!session || !home || std::string(session) != home)
        return "";
    return home;
}
