#include "dialog_recorder.h"
#include "gui/tray_icon.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <gtest/gtest.h>
#include <gtk/gtkx.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <wx/menu.h>
#include <wx/taskbar.h>
#include <wx/uiaction.h>

extern char** environ;

namespace
{
class TrayIconTest : public ::testing::Test
{
  protected:
    static void SendTrayCommand(MyFrame& frame, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame.m_taskBarIcon->ProcessEvent(command);
    }

    // What the toolkit sends for each single click on the icon (GTK's "activate").
    static void SendClickReport(MyFrame& frame)
    {
        wxTaskBarIconEvent report(wxEVT_TASKBAR_LEFT_DCLICK, frame.m_taskBarIcon);
        frame.m_taskBarIcon->ProcessEvent(report);
    }

    TestAppState state;
    DialogRecorder dialogs;
};

// Tests that start a window manager run in a test program of their own (see
// tests/CMakeLists.txt): GDK remembers for 15 s that it found no window manager, so in a
// program that has already shown windows without one, the new window manager would go unseen.
class TrayIconUnderWindowManager : public TrayIconTest
{
};

/// A helper program on the test's X server (a tray, a window manager), stopped at the end.
class XClientProcess
{
  public:
    explicit XClientProcess(std::vector<std::string> argv)
    {
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
            m_pid = 0;
    }
    ~XClientProcess()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XClientProcess(const XClientProcess&) = delete;
    XClientProcess& operator=(const XClientProcess&) = delete;

    bool Started() const { return m_pid > 0; }

  private:
    pid_t m_pid = 0;
};

/// Sets the system's double-click time for one scope.
class ScopedDoubleClickTime
{
  public:
    explicit ScopedDoubleClickTime(int millis)
    {
        g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &m_saved, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-double-click-time", millis, nullptr);
    }
    ~ScopedDoubleClickTime()
    {
        g_object_set(gtk_settings_get_default(), "gtk-double-click-time", m_saved, nullptr);
    }
    ScopedDoubleClickTime(const ScopedDoubleClickTime&) = delete;
    ScopedDoubleClickTime& operator=(const ScopedDoubleClickTime&) = delete;

  private:
    gint m_saved = 0;
};

// Whether a window manager has announced itself on the root window (EWMH).
bool WindowManagerRunning()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        items == 1;
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return found;
}

// Whether the tray has taken the icon's window in.
bool IconDocked()
{
    bool docked = false;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
    {
        if (g_strcmp0(G_OBJECT_TYPE_NAME(item->data), "GtkTrayIcon") == 0)
            docked = docked || gtk_plug_get_embedded(GTK_PLUG(item->data));
    }
    g_list_free(toplevels);
    return docked;
}

// The icon's window in the tray (GtkStatusIcon's plug), once it is docked; null before.
GtkWidget* DockedTrayWindow()
{
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
    {
        if (g_strcmp0(G_OBJECT_TYPE_NAME(item->data), "GtkTrayIcon") == 0 &&
            gtk_plug_get_embedded(GTK_PLUG(item->data)))
            found = GTK_WIDGET(item->data);
    }
    g_list_free(toplevels);
    return found;
}

wxRect ScreenRectOf(GtkWidget* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    return wxRect(x, y, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
}

void CollectLabelTexts(GtkWidget* widget, wxString& texts)
{
    if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget))
        texts += wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(widget)));
    if (GTK_IS_CONTAINER(widget))
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            CollectLabelTexts(GTK_WIDGET(child->data), texts);
        g_list_free(children);
    }
}

/// The tooltip on the screen, read back from GTK: a mapped window of the tooltip kind, its
/// text and where it is.
struct OpenTooltip
{
    GtkWidget* window = nullptr;
    wxString text;
    wxRect rect;
};

OpenTooltip FindOpenTooltip()
{
    OpenTooltip open;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
    {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (gtk_window_get_type_hint(GTK_WINDOW(window)) != GDK_WINDOW_TYPE_HINT_TOOLTIP ||
            !gtk_widget_get_mapped(window))
            continue;
        open.window = window;
        CollectLabelTexts(window, open.text);
        open.rect = ScreenRectOf(window);
    }
    g_list_free(toplevels);
    return open;
}

/// Counts GTK's tooltip queries of one widget (each one asks the X server where the pointer is).
class TooltipQueryCounter
{
  public:
    explicit TooltipQueryCounter(GtkWidget* widget) : m_widget(widget)
    {
        m_signal = g_signal_lookup("query-tooltip", GTK_TYPE_WIDGET);
        m_hook = g_signal_add_emission_hook(m_signal, 0, &Count, this, nullptr);
    }
    ~TooltipQueryCounter() { g_signal_remove_emission_hook(m_signal, m_hook); }
    TooltipQueryCounter(const TooltipQueryCounter&) = delete;
    TooltipQueryCounter& operator=(const TooltipQueryCounter&) = delete;

    int Queries() const { return m_queries; }

  private:
    static gboolean Count(GSignalInvocationHint*, guint, const GValue* params, gpointer data)
    {
        auto* self = static_cast<TooltipQueryCounter*>(data);
        if (g_value_get_object(&params[0]) == self->m_widget)
            ++self->m_queries;
        return TRUE;
    }

    GtkWidget* m_widget;
    guint m_signal = 0;
    gulong m_hook = 0;
    int m_queries = 0;
};
} // namespace

TEST_F(TrayIconTest, MenuOffersAboutShowHideAndExit)
{
    MyFrame* frame = CreateMainWindow();
    std::unique_ptr<wxMenu> menu(frame->m_taskBarIcon->CreatePopupMenu());
    struct Item
    {
        int id;
        const wchar_t* label;
        wxItemKind kind;
    };
    const Item want[] = {
        {ID_TrayAbout, L"Über", wxITEM_NORMAL},
        {wxID_SEPARATOR, L"", wxITEM_SEPARATOR},
        {ID_TrayShowHide, L"&Minimieren/Wiederherstellen", wxITEM_NORMAL},
        {ID_TrayExit, L"B&eenden", wxITEM_NORMAL},
    };
    ASSERT_EQ(std::size(want), menu->GetMenuItemCount());
    for (size_t i = 0; i < std::size(want); ++i)
    {
        SCOPED_TRACE(i);
        const wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(want[i].kind, item->GetKind());
        if (want[i].kind != wxITEM_SEPARATOR)
        {
            EXPECT_EQ(want[i].id, item->GetId());
            EXPECT_EQ(wxString(want[i].label), item->GetItemLabel());
        }
    }
    EXPECT_EQ(10001, ID_TrayShowHide);
    EXPECT_EQ(10002, ID_TrayAbout);
    EXPECT_EQ(10003, ID_TrayExit);
}

TEST_F(TrayIconTest, ShowHideTogglesAndTwoTogglesRestore)
{
    MyFrame* frame = CreateMainWindow();
    struct Step
    {
        const char* what;
        bool minimiseFirst; // shown, then minimised
        bool shownBefore, shownAfter;
    };
    const Step steps[] = {
        {"hidden window comes back", false, false, true},
        {"shown window goes", false, true, false},
        {"minimised window counts as shown and goes", true, true, false},
        {"and comes back", false, false, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        if (s.minimiseFirst)
        {
            frame->Show();
            frame->Iconize(true);
        }
        EXPECT_EQ(s.shownBefore, frame->IsShown());
        SendTrayCommand(*frame, ID_TrayShowHide);
        EXPECT_EQ(s.shownAfter, frame->IsShown());
    }
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(TrayIconTest, OnlyTheSecondClickOfADoubleClickShowsOrHides)
{
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    {
        // A long double-click time: the reports below surely come within it.
        ScopedDoubleClickTime longTime(60000);
        const bool shownAfter[] = {true, false, false, true};
        for (size_t click = 0; click < std::size(shownAfter); ++click)
        {
            SCOPED_TRACE(click + 1);
            SendClickReport(*frame);
            EXPECT_EQ(shownAfter[click], frame->IsShown());
        }
    }
    {
        // Two clicks further apart than the double-click time are two lone clicks.
        ScopedDoubleClickTime shortTime(30);
        SendClickReport(*frame);
        wxMilliSleep(200);
        SendClickReport(*frame);
        EXPECT_TRUE(frame->IsShown());
    }
}

TEST_F(TrayIconTest, TooltipUpdatesKeepTheIcon)
{
    MyFrame* frame = CreateMainWindow();
    TrayIconSeen seen = SeeTrayIcon();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(wxT("Zelk"), seen.tooltip);
    EXPECT_TRUE(seen.hasImage);

    for (const wchar_t* text : {L"Zelk << bild.jpg >>\n4:59", L"Zelk:\n0:-1", L"Zelk"})
    {
        frame->m_taskBarIcon->UpdateTooltip(text);
        seen = SeeTrayIcon();
        EXPECT_EQ(wxString(text), seen.tooltip);
        EXPECT_TRUE(seen.hasImage) << text;
    }
    EXPECT_TRUE(frame->m_taskBarIcon->IsIconInstalled());
}

TEST_F(TrayIconTest, AboutOpensTheAboutDialog)
{
    MyFrame* frame = CreateMainWindow();
    SendTrayCommand(*frame, ID_TrayAbout);
    ASSERT_EQ(1u, dialogs.Dialogs().size());
    EXPECT_EQ("other", dialogs.Dialogs()[0].kind);
}

TEST_F(TrayIconTest, ExitClosesTheWindowAndEndsTheLoop)
{
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    // Only the quit request may end the loop here, not the last window going away.
    wxTheApp->SetExitOnFrameDelete(false);
    SendTrayCommand(*frame, ID_TrayExit);

    // A safety net so that a missing quit request fails the test instead of hanging it.
    bool timedOut = false;
    wxTimer safetyNet;
    safetyNet.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       timedOut = true;
                       wxTheApp->ExitMainLoop();
                   });
    safetyNet.StartOnce(20000);
    wxTheApp->MainLoop();
    safetyNet.Stop();
    wxTheApp->SetExitOnFrameDelete(true);

    EXPECT_FALSE(timedOut);
    EXPECT_EQ(wxNOT_FOUND, wxTopLevelWindows.IndexOf(frame));
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(TrayIconUnderWindowManager, HideButtonMinimisesWithoutNotificationArea)
{
    ASSERT_FALSE(wxTaskBarIcon::IsAvailable()) << "the test's X server has no tray";
    // Minimising needs a window manager.
    XClientProcess windowManager({"openbox"});
    ASSERT_TRUE(windowManager.Started())
        << "openbox is missing (scripts/setup.sh test installs it)";
    // A minimise request sent before the window manager runs would be lost.
    ASSERT_TRUE(PumpUntil(WindowManagerRunning, 10000));
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    ClickButton(*frame, ID_MinimizeToTray);
    EXPECT_TRUE(frame->IsShown()); // a hidden window could not be brought back
    EXPECT_TRUE(PumpUntil([&] { return frame->IsIconized(); }, 10000));
}

TEST_F(TrayIconTest, HideButtonHidesIntoARealTray)
{
    XClientProcess tray({"trayer", "--edge", "top"});
    ASSERT_TRUE(tray.Started()) << "trayer is missing (scripts/setup.sh test installs it)";
    ASSERT_TRUE(PumpUntil([] { return wxTaskBarIcon::IsAvailable(); }, 10000));
    MyFrame* frame = CreateMainWindow();
    frame->Show();
    EXPECT_TRUE(PumpUntil(IconDocked, 10000)) << "the icon did not dock into the tray";

    ClickButton(*frame, ID_MinimizeToTray);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_FALSE(frame->IsIconized());
    SendTrayCommand(*frame, ID_TrayShowHide);
    EXPECT_TRUE(frame->IsShown());
}

// The countdown changes the tooltip every second; setting the picture again each time would
// make the docked icon repaint (and wake the X server) once a second for nothing.
TEST_F(TrayIconTest, TooltipUpdatesDoNotSetTheDockedPictureAgain)
{
    XClientProcess tray({"trayer", "--edge", "top"});
    ASSERT_TRUE(tray.Started()) << "trayer is missing (scripts/setup.sh test installs it)";
    ASSERT_TRUE(PumpUntil([] { return wxTaskBarIcon::IsAvailable(); }, 10000));
    MyFrame* frame = CreateMainWindow();
    ASSERT_TRUE(PumpUntil(IconDocked, 10000)) << "the icon did not dock into the tray";

    GtkWidget* image = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
    {
        if (g_strcmp0(G_OBJECT_TYPE_NAME(item->data), "GtkTrayIcon") == 0)
            image = gtk_bin_get_child(GTK_BIN(item->data));
    }
    g_list_free(toplevels);
    ASSERT_TRUE(image && GTK_IS_IMAGE(image));

    PumpUntil([] { return false; }, 300); // let the first paint of the docked icon pass
    int repaints = 0;
    const gulong handler = g_signal_connect_swapped(image, "draw",
                                                    G_CALLBACK(+[](int* count)
                                                               {
                                                                   ++*count;
                                                                   return FALSE;
                                                               }),
                                                    &repaints);
    for (int tick = 0; tick < 5; ++tick)
    {
        frame->m_taskBarIcon->UpdateTooltip(wxString::Format("Zelk << a.jpg >>\n0:%d", tick));
        PumpUntil([] { return false; }, 100);
    }
    g_signal_handler_disconnect(image, handler);

    EXPECT_EQ(0, repaints);
    EXPECT_EQ(wxT("Zelk << a.jpg >>\n0:4"), SeeTrayIcon().tooltip);
}

// The countdown renews the tooltip every second. The tooltip a user holds open with the pointer
// must follow it, stay on the monitor as it grows, and cost nothing while it is closed.
TEST_F(TrayIconTest, OpenTooltipFollowsTheTextAndStaysOnTheMonitor)
{
    XClientProcess tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                         "--width", "100", "--heighttype", "pixel", "--height", "32"});
    ASSERT_TRUE(tray.Started()) << "trayer is missing (scripts/setup.sh test installs it)";
    ASSERT_TRUE(PumpUntil([] { return wxTaskBarIcon::IsAvailable(); }, 10000));
    MyFrame* frame = CreateMainWindow();
    frame->Show(); // the toolkit's pointer simulation needs a window on the screen
    ASSERT_TRUE(PumpUntil([] { return DockedTrayWindow() != nullptr; }, 10000))
        << "the icon did not dock into the tray";
    GtkWidget* trayWindow = DockedTrayWindow();
    GdkRectangle monitorArea{};
    gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gdk_display_get_default(),
                                                               gtk_widget_get_window(trayWindow)),
                             &monitorArea);
    const wxRect monitor(monitorArea.x, monitorArea.y, monitorArea.width, monitorArea.height);
    TooltipQueryCounter queries(trayWindow);

    // The tray may still arrange its icons: aim at where the icon is at the moment.
    wxUIActionSimulator pointer;
    const auto pointAtIcon = [&]
    {
        const wxRect now = ScreenRectOf(trayWindow);
        pointer.MouseMove(now.GetLeft() + now.GetWidth() / 2, now.GetTop() + now.GetHeight() / 2);
    };
    pointAtIcon();
    ASSERT_TRUE(PumpUntil([] { return FindOpenTooltip().text == wxT("Zelk"); }, 10000))
        << "no tooltip \"Zelk\" opened over the icon; shown: " << FindOpenTooltip().text;
    GtkWidget* tooltipWindow = FindOpenTooltip().window;
    int closings = 0;
    const gulong unmapHandler = g_signal_connect_swapped(
        tooltipWindow, "unmap", G_CALLBACK(+[](int* count) { ++*count; }), &closings);

    const wxString longName(wxT('W'), 90);
    const wxString texts[] = {
        wxT("Zelk:\n1:0"),                                 // taller
        wxT("Zelk << a.jpg >>\n0:59"),                     // wider
        wxT("Zelk << a.jpg >>\n0:58"),                     // the same size
        wxT("Zelk << ") + longName + wxT(".jpg >>\n0:57"), // wider than room right of the icon
        wxT("Zelk << b.jpg >>"),                           // smaller again
    };
    for (const wxString& text : texts)
    {
        SCOPED_TRACE(text.utf8_string());
        const int queriesBefore = queries.Queries();
        frame->m_taskBarIcon->UpdateTooltip(text);
        // The new text and size settle within a few turns of the event loop.
        PumpUntil([&] { return false; }, 300);
        const OpenTooltip open = FindOpenTooltip();
        EXPECT_EQ(tooltipWindow, open.window) << "the open tooltip went away";
        EXPECT_EQ(text, open.text);
        EXPECT_TRUE(monitor.Contains(open.rect))
            << "tooltip at " << open.rect.x << "," << open.rect.y << " " << open.rect.width << "x"
            << open.rect.height;
        EXPECT_GT(open.rect.GetTop(), ScreenRectOf(trayWindow).GetBottom())
            << "the tooltip covers the icon";
        EXPECT_EQ(queriesBefore, queries.Queries()) << "the text was not put straight in";
    }
    EXPECT_EQ(0, closings);
    g_signal_handler_disconnect(tooltipWindow, unmapHandler);

    // Closed: new texts are only kept, without a query, and the next opening shows the last.
    pointer.MouseMove(monitor.GetLeft() + monitor.GetWidth() / 2, monitor.GetBottom() - 10);
    ASSERT_TRUE(PumpUntil([] { return FindOpenTooltip().window == nullptr; }, 10000));
    const int queriesClosed = queries.Queries();
    for (int tick = 9; tick >= 0; --tick)
        frame->m_taskBarIcon->UpdateTooltip(
            wxString::Format(wxT("Zelk << %s.jpg >>\n0:%d"), longName, tick));
    PumpUntil([&] { return false; }, 300);
    EXPECT_EQ(queriesClosed, queries.Queries());
    EXPECT_EQ(nullptr, FindOpenTooltip().window);

    pointAtIcon();
    const wxString last = wxT("Zelk << ") + longName + wxT(".jpg >>\n0:0");
    ASSERT_TRUE(PumpUntil([&] { return FindOpenTooltip().text == last; }, 10000))
        << "shown: " << FindOpenTooltip().text;
    PumpUntil([&] { return false; }, 300);
    EXPECT_TRUE(monitor.Contains(FindOpenTooltip().rect));
}
