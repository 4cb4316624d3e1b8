#include "gui/status_notifier_format.h"
#include "gui/tray_icon.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/menu.h>

// The menu a StatusNotifierItem host shows is the tray's own, line for line.
TEST(StatusNotifierMenu, ExportsTheTrayMenusFourLines)
{
    TestAppState state;
    MyFrame* frame = CreateMainWindow();
    std::unique_ptr<wxMenu> menu(frame->m_taskBarIcon->CreatePopupMenu());
    const std::vector<ItemMenuLine> want = {
        {ID_TrayAbout, "Über", false},
        {0, "", true},
        {ID_TrayShowHide, "_Minimieren/Wiederherstellen", false},
        {ID_TrayExit, "B_eenden", false},
    };
    const std::vector<ItemMenuLine> lines = ToItemMenuLines(*menu);
    ASSERT_EQ(want.size(), lines.size());
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].command, lines[i].command);
        EXPECT_EQ(want[i].label, lines[i].label);
        EXPECT_EQ(want[i].separator, lines[i].separator);
    }
}

// An accelerator after a tab belongs to the toolkit's menus, not to the exported label.
TEST(StatusNotifierMenu, LeavesAcceleratorsOut)
{
    wxMenu menu;
    menu.Append(11, wxT("B&eenden\tAlt-X"));
    const std::vector<ItemMenuLine> lines = ToItemMenuLines(menu);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("B_eenden", lines[0].label);
}
