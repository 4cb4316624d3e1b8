#include "core/platform/system/box_session.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
const char* Name(DisplayReach reach)
{
    switch (reach)
    {
    case DisplayReach::Unreachable:
        return "unreachable";
    case DisplayReach::WithoutInput:
        return "without input";
    case DisplayReach::Usable:
        return "usable";
    }
    return "?";
}
} // namespace

TEST(BoxSession, FollowsTheDisplayTheToolkitWouldOpen)
{
    using R = DisplayReach;
    struct Case
    {
        const char* gdkBackend;
        R wayland;
        R x11;
        bool want;
    };
    const Case cases[] = {
        // GDK's own order: Wayland first, X11 only when Wayland cannot be reached.
        {"", R::Usable, R::Unreachable, true},
        {"", R::WithoutInput, R::Usable, false}, // weston headless beside an X server
        {"", R::WithoutInput, R::Unreachable, false},
        {"", R::Unreachable, R::Usable, true},
        {"", R::Unreachable, R::Unreachable, false}, // no display at all
        {"*", R::WithoutInput, R::Usable, false},
        // GDK_BACKEND names the order.
        {"x11", R::WithoutInput, R::Usable, true},
        {"x11", R::Usable, R::Unreachable, false},
        {"x11,wayland", R::WithoutInput, R::Usable, true},
        {"x11,wayland", R::WithoutInput, R::Unreachable, false},
        {"wayland", R::Unreachable, R::Usable, false},
        {"wayland,x11", R::Unreachable, R::Usable, true},
        {"x11,*", R::Usable, R::Unreachable, true},
        // Names GTK does not know are skipped; broadway cannot be probed, so GTK may try it.
        {"none", R::Usable, R::Usable, false},
        {"quartz,x11", R::Unreachable, R::Usable, true},
        {"broadway", R::Unreachable, R::Unreachable, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("GDK_BACKEND=\"") + c.gdkBackend + "\", Wayland " +
                     Name(c.wayland) + ", X11 " + Name(c.x11));
        const DisplayProbes probes = {[&] { return c.wayland; }, [&] { return c.x11; }};
        EXPECT_EQ(c.want, BoxesCanOpen(c.gdkBackend, probes));
    }
}
