#pragma once

// The program's shared state for one GUI test, as a start without options leaves it: globals at
// their start values, settings read from files in a fresh temporary folder (never in $HOME),
// the options parsed and taken, LastFolder at the test's picture folder, and a wallpaper call
// that records what it was asked to apply.

#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/settings.h"
#include "core/platform/desktops/wallpaper_service.h"
#include "gui/main_frame.h"
#include "gui/main_layout.h"
#include "gui/tray_icon.h"
#include "gui/window_globals.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

#include <deque>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

/// Stands in for the desktop's wallpaper call: records each path and answers with the queued
/// results (success when none is queued).
class RecordingWallpaperSetter
{
  public:
    RecordingWallpaperSetter() : m_saved(ActiveWallpaperSetter())
    {
        ActiveWallpaperSetter() = [this](const std::string& path)
        {
            applied.push_back(path);
            if (m_results.empty())
                return WallpaperResult::Success();
            WallpaperResult result = m_results.front();
            m_results.pop_front();
            return result;
        };
    }
    ~RecordingWallpaperSetter() { ActiveWallpaperSetter() = m_saved; }
    RecordingWallpaperSetter(const RecordingWallpaperSetter&) = delete;
    RecordingWallpaperSetter& operator=(const RecordingWallpaperSetter&) = delete;

    /// Makes the next call fail with `code` (and `reason` for the box).
    void FailNext(int code, FailureReason reason = FailureReason::NotGiven,
                  std::vector<std::string> reasonArguments = {})
    {
        m_results.push_back(
            WallpaperResult::Failure(code, "test", reason, std::move(reasonArguments)));
    }
    /// Puts the real desktop call back (the X root window under Xvfb).
    void UseRealDesktop() { ActiveWallpaperSetter() = m_saved; }

    std::vector<std::string> applied;

  private:
    WallpaperSetter m_saved;
    std::deque<WallpaperResult> m_results;
};

class TestAppState
{
  public:
    TestAppState()
        : m_settingsFile(m_dir / "settings/Zelk_Settings.ini"),
          m_globalFile(m_dir / "settings/Zelk_Settings_Global.ini"),
          m_pictures(m_dir.Folder("pictures"))
    {
        m_dir.Folder("settings");
        ResetGlobals();
        ResetCountdownState();
        OpenSettingsOn(m_settingsFile);
        ReadSettings();
        ParseOptions();
        TakeCommandLineValues();
        LastFolder = wxString::FromUTF8(m_pictures);
    }

    ~TestAppState()
    {
        CloseAllWindows();
        wxLogNull quiet; // a test may have left the settings file unwritable on purpose
        delete Settings;
        Settings = nullptr;
    }

    TestAppState(const TestAppState&) = delete;
    TestAppState& operator=(const TestAppState&) = delete;

    const TempDir& Dir() const { return m_dir; }
    /// The picture folder LastFolder starts at (empty until a test adds pictures).
    const std::string& Pictures() const { return m_pictures; }
    const std::string& SettingsFile() const { return m_settingsFile; }

    /// Adds a picture to the picture folder (or below it) and returns its path. The content is
    /// a real 8 x 8 BMP or JPEG, so that the real desktop call can take it as well.
    std::string AddPicture(const std::string& relative) const
    {
        const auto pixel = [](int x, int y)
        {
            return test_pictures::Rgb{static_cast<std::uint8_t>(x * 30),
                                      static_cast<std::uint8_t>(y * 30), 200};
        };
        const std::string lower = wxString::FromUTF8(relative).Lower().utf8_string();
        const bool jpeg = lower.size() > 4 && lower.substr(lower.size() - 4) == ".jpg";
        m_dir.File("pictures/" + relative, "");
        const std::string path = m_dir / ("pictures/" + relative);
        test_pictures::WriteFile(path, jpeg ? test_pictures::Jpeg(8, 8, pixel)
                                            : test_pictures::Bmp24(8, 8, pixel));
        return path;
    }

    /// Points the settings object at another local file (e.g. one that cannot be written).
    void OpenSettingsOn(const std::string& localFile)
    {
        wxLogNull quiet;
        delete Settings;
        Settings =
            OpenSettings(wxString::FromUTF8(localFile), wxString::FromUTF8(m_globalFile)).release();
    }

    /// What the settings file on disk holds for `key` (read afresh), or `fallback`.
    wxString StoredText(const wxString& key, const wxString& fallback = wxT("<none>")) const
    {
        wxFileInputStream in(wxString::FromUTF8(m_settingsFile));
        if (!in.IsOk())
            return fallback;
        wxFileConfig stored(in);
        return stored.Read(key, fallback);
    }

    /// Destroys every main window and lets the toolkit delete them now. (Other top-level
    /// windows, such as the tray icon's hidden menu owner, belong to these.)
    static void CloseAllWindows()
    {
        for (wxWindow* window : wxTopLevelWindows)
        {
            if (wxDynamicCast(window, wxFrame) && !window->IsBeingDeleted())
                window->Destroy();
        }
        wxTheApp->ProcessIdle();
        // GDK only queues the requests that take the windows off the screen; until the next
        // main loop pass sends them, a test that reads the screen back would find the windows
        // still there.
        gdk_display_sync(gdk_display_get_default());
    }

  private:
    TempDir m_dir; // first: the paths below are made from it

  public:
    RecordingWallpaperSetter wallpaper;

  private:
    static void ParseOptions()
    {
        static bool declared = false;
        if (!declared)
        {
            DeclareOptions(Options);
            declared = true;
        }
        Options.SetCmdLine(wxString());
        Options.Parse(false);
    }

    std::string m_settingsFile;
    std::string m_globalFile;
    std::string m_pictures;
};

/// Clicks the frame's button `id` as the toolkit reports a click: the event starts at the
/// button and travels up to the frame's event table.
inline void ClickButton(wxWindow& frame, int id)
{
    auto* button = wxDynamicCast(frame.FindWindow(id), wxButton);
    ASSERT_NE(nullptr, button) << "no button " << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

/// Chooses the menu command `id` as GTK does: a check item flips first, then the command is
/// sent with its new state.
inline void ChooseMenu(wxFrame& frame, int id)
{
    wxMenu* menu = nullptr;
    wxMenuItem* item = frame.GetMenuBar()->FindItem(id, &menu);
    ASSERT_NE(nullptr, item) << "no menu item " << id;
    int checked = -1;
    if (item->IsCheckable())
    {
        item->Check(!item->IsChecked());
        checked = item->IsChecked();
    }
    menu->SendEvent(id, checked);
}

inline wxString StatusField(int field)
{
    return StatusBar ? StatusBar->GetStatusText(field) : wxString(wxT("<no status bar>"));
}

/// Handles pending events until `done()` holds or about `maxMillis` have passed; returns
/// `done()`. Used only to wait for the X server and window manager, never to measure time.
template <typename Condition> bool PumpUntil(Condition done, int maxMillis = 3000)
{
    for (int waited = 0; !done() && waited < maxMillis; waited += 10)
    {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
    return done();
}

/// What the tray icon shows: its tooltip's text (which the tray shows when the pointer rests on
/// the icon) and, read back from GTK, whether its tray window still holds an image. (GtkStatusIcon
/// keeps the image in an X11 tray plug that is a top-level GTK window even while no tray has
/// embedded it.)
struct TrayIconSeen
{
    bool found = false;
    wxString tooltip;
    bool hasImage = false;
};

/// The frame's own controls in creation order (the menu and status bars are not among them).
inline std::vector<wxWindow*> FrameControls(wxFrame& frame)
{
    std::vector<wxWindow*> controls;
    for (wxWindow* child : frame.GetChildren())
    {
        if (!wxDynamicCast(child, wxStatusBar) && !wxDynamicCast(child, wxMenuBar))
            controls.push_back(child);
    }
    return controls;
}

inline TrayIconSeen SeeTrayIcon()
{
    TrayIconSeen seen;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
    {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkTrayIcon") != 0)
            continue;
        seen.found = true;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        seen.hasImage = child && GTK_IS_IMAGE(child) &&
                        gtk_image_get_storage_type(GTK_IMAGE(child)) != GTK_IMAGE_EMPTY;
    }
    g_list_free(toplevels);
    if (MainFrame && MainFrame->m_taskBarIcon)
        seen.tooltip = MainFrame->m_taskBarIcon->TooltipText();
    return seen;
}
