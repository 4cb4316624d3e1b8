/*
 * Checks MonitorsToPaint with a table of monitor lists: separate, identical, nested and partly
 * overlapping rectangles. Describe turns each result into one string, so a single comparison
 * covers the order, the rectangles and their cut-outs.
 */
#include "core/platform/desktops/monitor_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Writes "x,y WxH" for a monitor, then " -x,y WxH" for each of its cut-outs. The "; " follows the
// last monitor too, so expected texts must end with it.
std::string Describe(const std::vector<MonitorToPaint>& monitors)
{
    std::string text;
    for (const MonitorToPaint& m : monitors)
    {
        text += std::to_string(m.rect.x) + "," + std::to_string(m.rect.y) + " " +
                std::to_string(m.rect.width) + "x" + std::to_string(m.rect.height);
        for (const MonitorRect& cut : m.cutOut)
            text += " -" + std::to_string(cut.x) + "," + std::to_string(cut.y) + " " +
                    std::to_string(cut.width) + "x" + std::to_string(cut.height);
        text += "; ";
    }
    return text;
}

TEST(MonitorsToPaint, PaintsWhatAUserSeesAsMonitorsOnce)
{
    struct Case
    {
        const char* what;
        // The order of this list must not decide what is dropped: two halves of 960 fill the 1920
        // of the whole output, which disappears whether it is listed first or last.
        std::vector<MonitorRect> listed;
        const char* painted;
    };
    // clang-format off
    const Case kCases[] = {
        {"one", {{0, 0, 1920, 1080}}, "0,0 1920x1080; "},
        {"side by side", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}},
         "0,0 1920x1080; 1920,0 1280x1024; "},
        {"mirrored", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, "0,0 1920x1080; "},
        {"an output beside its two --setmonitor halves",
         {{0, 0, 1920, 1080}, {0, 0, 960, 1080}, {960, 0, 960, 1080}},
         "0,0 960x1080; 960,0 960x1080; "},
        {"halves listed first", {{0, 0, 960, 1080}, {960, 0, 960, 1080}, {0, 0, 1920, 1080}},
         "0,0 960x1080; 960,0 960x1080; "},
        {"a part that leaves the rest of the output",
         {{0, 0, 1920, 1080}, {0, 0, 1280, 1080}},
         "0,0 1920x1080 -0,0 1280x1080; 0,0 1280x1080; "},
        {"overlapping, neither inside the other", {{0, 0, 1000, 800}, {500, 0, 1000, 800}},
         "0,0 1000x800; 500,0 1000x800; "},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(c.painted, Describe(MonitorsToPaint(c.listed))) << c.what;
}
} // namespace
