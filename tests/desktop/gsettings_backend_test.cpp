#include "core/engine/failure_reason_text.h"
#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "core/platform/system/child_process.h"
#include "core/platform/system/glib_ptr.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

#include <fstream>
#include <gio/gio.h>
#include <gtest/gtest.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

// The three GSettings backends against the real schemas from gsettings-desktop-schemas,
// cinnamon-desktop-data and mate-desktop-common, stored by the real dconf service on a private
// session bus. Values are read back by the `gsettings` program, a separate process, so they
// must really have reached dconf.

namespace
{
std::string GsettingsGet(const char* schema, const char* key)
{
    ProgramRun run = RunProgram({"gsettings", "get", schema, key}, std::chrono::seconds(20));
    std::string out = run.output;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void GsettingsSet(const char* schema, const char* key, const char* value)
{
    ProgramRun run = RunProgram({"gsettings", "set", schema, key, value}, std::chrono::seconds(20));
    ASSERT_EQ(0, run.exitCode) << run.output;
}

// A string as `gsettings get` prints it (GVariant text, quoted as GLib chooses).
std::string Quoted(const std::string& s)
{
    GVariantPtr v(g_variant_ref_sink(g_variant_new_string(s.c_str())));
    GCharPtr text(g_variant_print(v.get(), FALSE));
    return text.get();
}

class GSettingsBackendTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(g_settings_schema_source_get_default()); }

    TempDir m_dir;
};

// File names that break hand-made URIs or shells, and their file:// URIs.
struct Name
{
    const char* file;
    const char* uriTail;
};
const Name kNames[] = {
    {"plain.bmp", "plain.bmp"},
    {"pic \xC3\xA4 #1.jpg", "pic%20%C3%A4%20%231.jpg"},
    {"100%.bmp", "100%25.bmp"},
    {"it's $HOME.bmp", "it's%20$HOME.bmp"},
};
} // namespace

TEST_F(GSettingsBackendTest, GnomeWritesBothUrisAndDconfKeepsThem)
{
    auto backend = MakeGnomeBackend();
    ASSERT_TRUE(backend->Available());
    for (const Name& n : kNames)
    {
        SCOPED_TRACE(n.file);
        const std::string path = m_dir / n.file;
        ASSERT_TRUE(backend->Apply(path).ok);
        const std::string uri = "file://" + m_dir.Path() + "/" + n.uriTail;
        EXPECT_EQ(Quoted(uri), GsettingsGet("org.gnome.desktop.background", "picture-uri"));
        EXPECT_EQ(Quoted(uri), GsettingsGet("org.gnome.desktop.background", "picture-uri-dark"));
    }
}

// Budgie shares GNOME's keys but shows nothing for a '#' or '%' in the path (checked against
// the real budgie-wm by e2e.test_desktop_gsettings): such a change fails and leaves the setting
// as it was; every other name is written as for GNOME.
TEST_F(GSettingsBackendTest, BudgieRefusesOnlyWhatItCannotShow)
{
    auto backend = MakeBudgieBackend();
    ASSERT_TRUE(backend->Available());
    const std::string shown = m_dir / "pic \xC3\xA4 ?[1].jpg";
    ASSERT_TRUE(backend->Apply(shown).ok);
    const std::string before = GsettingsGet("org.gnome.desktop.background", "picture-uri");
    EXPECT_EQ(Quoted("file://" + m_dir.Path() + "/pic%20%C3%A4%20%3F%5B1%5D.jpg"), before);
    for (const char* name : {"pic #1.jpg", "100%.bmp", "#", "dir%41/x.bmp"})
    {
        SCOPED_TRACE(name);
        const WallpaperResult r = backend->Apply(m_dir / name);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(0, r.code);
        EXPECT_EQ(FailureReason::BudgiePathNotShown, r.reason);
        EXPECT_EQ(before, GsettingsGet("org.gnome.desktop.background", "picture-uri"));
    }
}

TEST_F(GSettingsBackendTest, NonUtf8NameBecomesAnEscapedUri)
{
    const std::string path = m_dir / "caf\xE9.bmp"; // Latin-1, not UTF-8
    ASSERT_TRUE(MakeGnomeBackend()->Apply(path).ok);
    EXPECT_EQ(Quoted("file://" + m_dir.Path() + "/caf%E9.bmp"),
              GsettingsGet("org.gnome.desktop.background", "picture-uri"));
    ASSERT_TRUE(MakeCinnamonBackend()->Apply(path).ok);
    EXPECT_EQ(Quoted("file://" + m_dir.Path() + "/caf%E9.bmp"),
              GsettingsGet("org.cinnamon.desktop.background", "picture-uri"));
    // MATE stores a plain path in a UTF-8 string: refused cleanly with code 0, no abort.
    WallpaperResult mate = MakeMateBackend()->Apply(path);
    EXPECT_FALSE(mate.ok);
    EXPECT_EQ(0, mate.code);
}

TEST_F(GSettingsBackendTest, CinnamonWritesUriAndMateWritesPlainPath)
{
    for (const Name& n : kNames)
    {
        SCOPED_TRACE(n.file);
        const std::string path = m_dir / n.file;
        ASSERT_TRUE(MakeCinnamonBackend()->Apply(path).ok);
        EXPECT_EQ(Quoted("file://" + m_dir.Path() + "/" + n.uriTail),
                  GsettingsGet("org.cinnamon.desktop.background", "picture-uri"));
        ASSERT_TRUE(MakeMateBackend()->Apply(path).ok);
        EXPECT_EQ(Quoted(path), GsettingsGet("org.mate.background", "picture-filename"));
    }
}

TEST_F(GSettingsBackendTest, PictureOptionsChangeOnlyFromNone)
{
    struct Case
    {
        const char* schema;
        std::unique_ptr<WallpaperBackend> (*make)();
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"org.gnome.desktop.background", MakeGnomeBackend, "none", "'zoom'"},
        {"org.gnome.desktop.background", MakeGnomeBackend, "scaled", "'scaled'"},
        {"org.cinnamon.desktop.background", MakeCinnamonBackend, "none", "'zoom'"},
        {"org.cinnamon.desktop.background", MakeCinnamonBackend, "centered", "'centered'"},
        // MATE has no "none"; its first value, tiled, must survive.
        {"org.mate.background", MakeMateBackend, "wallpaper", "'wallpaper'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.schema) + " " + c.before);
        GsettingsSet(c.schema, "picture-options", c.before);
        ASSERT_TRUE(c.make()->Apply(m_dir / "a.bmp").ok);
        EXPECT_EQ(c.after, GsettingsGet(c.schema, "picture-options"));
    }
}

TEST_F(GSettingsBackendTest, SchemaWithoutDarkKeyIsServedWithoutAborting)
{
    // A copy of the GNOME schema as it was before GNOME 42, compiled into its own directory.
    const std::string xml = ReadTextFile("/usr/share/glib-2.0/schemas/"
                                         "org.gnome.desktop.background.gschema.xml");
    ASSERT_NE(std::string::npos, xml.find("picture-uri-dark"));
    const std::size_t start = xml.find("<key name=\"picture-uri-dark\"");
    const std::size_t end = xml.find("</key>", start) + 6;
    std::string old = xml.substr(0, start) + xml.substr(end);
    ASSERT_EQ(std::string::npos, old.find("picture-uri-dark"));
    {
        std::ofstream out(m_dir / "org.gnome.desktop.background.gschema.xml");
        out << old;
    }
    // The enums the schema refers to.
    {
        std::ofstream out(m_dir / "org.gnome.desktop.enums.xml");
        out << ReadTextFile("/usr/share/glib-2.0/schemas/org.gnome.desktop.enums.xml");
    }
    ProgramRun compile =
        RunProgram({"glib-compile-schemas", m_dir.Path()}, std::chrono::seconds(30));
    ASSERT_EQ(0, compile.exitCode) << compile.output;

    // GSETTINGS_SCHEMA_DIR is read once per process, so the test hands the directory over as
    // a schema source, exactly what GIO builds from that variable.
    GErrorGuard err;
    GSettingsSchemaSourcePtr source(g_settings_schema_source_new_from_directory(
        m_dir.Path().c_str(), nullptr, TRUE, &err.error));
    ASSERT_TRUE(source) << err.Message();
    GsettingsSet("org.gnome.desktop.background", "picture-uri-dark", "file:///dark-before.png");

    auto backend = MakeGSettingsBackend(kGnomeWallpaperKeys, source.get());
    ASSERT_TRUE(backend->Available());
    ASSERT_TRUE(backend->Apply(m_dir / "old gnome.bmp").ok);
    EXPECT_EQ(Quoted("file://" + m_dir.Path() + "/old%20gnome.bmp"),
              GsettingsGet("org.gnome.desktop.background", "picture-uri"));
    EXPECT_EQ("'file:///dark-before.png'",
              GsettingsGet("org.gnome.desktop.background", "picture-uri-dark"));
}

TEST_F(GSettingsBackendTest, MissingSchemaIsNotAvailableAndNeverAborts)
{
    // A directory with only the GNOME schemas: the Cinnamon and MATE ones are missing there.
    TempDir onlyGnome;
    for (const char* f :
         {"org.gnome.desktop.background.gschema.xml", "org.gnome.desktop.enums.xml"})
    {
        std::ofstream out(onlyGnome / f);
        out << ReadTextFile(std::string("/usr/share/glib-2.0/schemas/") + f);
    }
    ASSERT_EQ(
        0,
        RunProgram({"glib-compile-schemas", onlyGnome.Path()}, std::chrono::seconds(30)).exitCode);
    GErrorGuard err;
    GSettingsSchemaSourcePtr source(g_settings_schema_source_new_from_directory(
        onlyGnome.Path().c_str(), nullptr, TRUE, &err.error));
    ASSERT_TRUE(source) << err.Message();

    const GSettingsWallpaperKeys unknown = {
        BackendKind::Gnome, "org.example.no.such.schema", "picture-uri", true, nullptr, true};
    const GSettingsWallpaperKeys missingKey = {
        BackendKind::Gnome, "org.gnome.desktop.background", "no-such-key", true, nullptr, false};
    struct Case
    {
        const GSettingsWallpaperKeys& keys;
        GSettingsSchemaSource* source;
    };
    const Case cases[] = {{kCinnamonWallpaperKeys, source.get()},
                          {kMateWallpaperKeys, source.get()},
                          {unknown, nullptr},
                          {missingKey, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keys.schemaId) + " " + c.keys.pictureKey);
        auto backend = MakeGSettingsBackend(c.keys, c.source);
        EXPECT_FALSE(backend->Available());
        WallpaperResult r = backend->Apply(m_dir / "a.bmp");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(0, r.code);
        EXPECT_NE(std::string::npos, r.detail.find(c.keys.schemaId)) << r.detail;
    }
}

TEST(GSettingsStore, MemoryOnlyIsAFailureWithItsReason)
{
    // GIO's fall-back when its dconf module is missing: the write "succeeds", nothing is kept.
    GObjectPtr<GSettingsBackend> memory(g_memory_settings_backend_new());
    auto backend = MakeGSettingsBackend(kGnomeWallpaperKeys, nullptr, memory.get());
    ASSERT_TRUE(backend->Available()); // the schema is there; only the store is wrong
    WallpaperResult r = backend->Apply("/tmp/a.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code);
    EXPECT_NE(std::string::npos, r.detail.find("memory")) << r.detail;
    EXPECT_NE(std::string::npos, FailureReasonText(r).find("Arbeitsspeicher"))
        << FailureReasonText(r);
}
