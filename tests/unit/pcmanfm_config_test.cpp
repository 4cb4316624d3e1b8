/*
 * Checks the rewriting of pcmanfm's desktop item text and the reading of pcmanfm-qt's settings
 * text. WithDesktopWallpaper takes the old text and a picture path and returns the new text, or no
 * value for a path it cannot store. Read parses that result with GLib, so the tests compare values
 * as a reader gets them, not raw lines. All of it works on strings in memory.
 */
#include "core/platform/desktops/pcmanfm_config.h"
#include "core/platform/system/glib_ptr.h"

#include <gtest/gtest.h>

namespace
{
// What pcmanfm reads back: it loads these files with GLib's key file parser.
std::string Read(const std::string& text, const char* group, const char* key)
{
    GKeyFile* raw = g_key_file_new();
    // Takes over the key file so that each return below frees it.
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(raw, &g_key_file_free);
    if (!g_key_file_load_from_data(raw, text.c_str(), text.size(), G_KEY_FILE_NONE, nullptr))
        return "(unreadable)";
    // GLib returns a newly allocated string with the escapes undone, or null when the group or key
    // does not exist. The result is copied into a std::string before the buffer goes.
    GCharPtr value(g_key_file_get_string(raw, group, key, nullptr));
    return value ? value.get() : "(missing)";
}

// A monitor's file as pcmanfm 1.3 writes it, with one icon placed by hand.
const std::string kWritten = "[*]\n"
                             "wallpaper_mode=color\n"
                             "wallpaper_common=0\n"
                             "wallpapers_configured=2\n"
                             "wallpaper0=/old/zero.png\n"
                             "wallpaper1=/old/one.png\n"
                             "desktop_bg=#000000\n"
                             "\n"
                             "[trash-can]\n"
                             "x=20\n"
                             "y=30\n";
} // namespace

TEST(PcmanfmDesktopItems, EveryWorkspaceGetsThePictureAndTheRestStays)
{
    const std::optional<std::string> text = WithDesktopWallpaper(kWritten, "/p/new.bmp");
    ASSERT_TRUE(text);
    // kWritten has no plain "wallpaper" key, so this one must have been added; the numbered keys
    // below are replaced in place of their old pictures.
    EXPECT_EQ("/p/new.bmp", Read(*text, "*", "wallpaper"));
    EXPECT_EQ("/p/new.bmp", Read(*text, "*", "wallpaper0"));
    EXPECT_EQ("/p/new.bmp", Read(*text, "*", "wallpaper1"));
    EXPECT_EQ("2", Read(*text, "*", "wallpapers_configured"));
    // "color" shows no picture; pcmanfm's own --set-wallpaper makes it "fit" as well.
    EXPECT_EQ("fit", Read(*text, "*", "wallpaper_mode"));
    EXPECT_EQ("0", Read(*text, "*", "wallpaper_common"));
    EXPECT_EQ("#000000", Read(*text, "*", "desktop_bg"));
    EXPECT_EQ("20", Read(*text, "trash-can", "x"));
}

TEST(PcmanfmDesktopItems, ModeChosenByTheUserStaysAndAMissingFileIsStarted)
{
    const std::string stretched = "[*]\nwallpaper_mode=stretch\nwallpaper=/old.png\n";
    EXPECT_EQ("stretch", Read(*WithDesktopWallpaper(stretched, "/p/a.bmp"), "*", "wallpaper_mode"));
    // Neither text has a [*] group: it must be created, and without a chosen mode it gets "fit".
    for (const std::string& start : {std::string(), std::string("[some-icon]\nx=1\ny=2\n")})
    {
        SCOPED_TRACE(start);
        const std::optional<std::string> text = WithDesktopWallpaper(start, "/p/a.bmp");
        ASSERT_TRUE(text);
        EXPECT_EQ("/p/a.bmp", Read(*text, "*", "wallpaper"));
        EXPECT_EQ("fit", Read(*text, "*", "wallpaper_mode"));
    }
}

TEST(PcmanfmDesktopItems, AnyUtf8NameIsReadBackExactly)
{
    // These names hold characters that mean something in a key file, such as a line break, a
    // backslash or a leading blank, which the parser would split, unescape or strip unless they
    // were escaped on writing.
    for (const char* path :
         {"/p/pic \xC3\xA4 #1;x=2.jpg", "/p/back\\slash.bmp", "/p/line\nbreak.bmp",
          "/p/tab\there\r.bmp", " /leading blank.bmp", "/p/[*].bmp"})
    {
        SCOPED_TRACE(path);
        const std::optional<std::string> text = WithDesktopWallpaper(kWritten, path);
        ASSERT_TRUE(text);
        EXPECT_EQ(path, Read(*text, "*", "wallpaper"));
    }
    // pcmanfm reads the value as UTF-8 text: a Latin-1 name cannot be stored.
    EXPECT_FALSE(WithDesktopWallpaper(kWritten, "/p/caf\xE9.bmp"));
}

TEST(PcmanfmQtSettings, WallpaperModeAsPcmanfmQtReadsIt)
{
    struct Case
    {
        const char* settings;
        const char* mode;
    };
    // Only the key inside [Desktop] counts: in the second case "fit" comes first but belongs to
    // [Behavior], so "stretch" is the answer. Whatever is absent or unknown ends as "none".
    const Case cases[] = {
        {"[Desktop]\nWallpaperMode=zoom\n", "zoom"},
        {"[Behavior]\nWallpaperMode=fit\n[Desktop]\nBgColor=#000000\nWallpaperMode=stretch\n",
         "stretch"},
        {"[Desktop]\nWallpaperMode=none\n", "none"},
        {"[Desktop]\nWallpaperMode=crop\n", "none"}, // not a mode of pcmanfm-qt
        {"[Window]\nWallpaperMode=fit\n", "none"},   // another group
        {"[Desktop]\nBgColor=#000000\n", "none"},    // never chosen: pcmanfm-qt's own fall-back
        {"", "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(c.mode, PcmanfmQtWallpaperMode(c.settings));
    }
}
