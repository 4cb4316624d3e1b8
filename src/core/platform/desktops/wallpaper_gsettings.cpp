#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "core/platform/system/glib_ptr.h"

#include <cstdlib>
#include <cstring>
#include <gio/gio.h>

// Aborting calls to avoid: g_settings_new() on a schema that is not installed, and any get or
// set of a key the schema lacks, end the whole process. Everything here goes through a schema
// looked up first and keys checked with g_settings_schema_has_key().

const GSettingsWallpaperKeys kGnomeWallpaperKeys = {
    BackendKind::Gnome, "org.gnome.desktop.background",
    "picture-uri",      true,
    "picture-uri-dark", true};
const GSettingsWallpaperKeys kCinnamonWallpaperKeys = {
    BackendKind::Cinnamon, "org.cinnamon.desktop.background", "picture-uri", true, nullptr, true};
// MATE's picture-options has no "none" (0 is "wallpaper", i.e. tiled), so it is left alone.
const GSettingsWallpaperKeys kMateWallpaperKeys = {
    BackendKind::Mate, "org.mate.background", "picture-filename", false, nullptr, false};

namespace
{
constexpr const char* kOptionsKey = "picture-options";

// The desktops read their settings from dconf. When GIO cannot load its dconf module it falls
// back, silently, to a store no desktop reads: memory (gone when the program ends) or, since
// GLib 2.72, a key file of its own. Every write there "succeeds" and changes nothing.
constexpr const char* kDconfBackendType = "DConfSettingsBackend";
constexpr const char* kMemoryBackendType = "GMemorySettingsBackend";

// Why the settings would not reach the desktop, or "" when they do.
std::string StoreNoDesktopReads(GSettings* settings)
{
    GSettingsBackend* raw = nullptr;
    g_object_get(settings, "backend", &raw, nullptr);
    GObjectPtr<GSettingsBackend> backend(raw);
    const char* type = backend ? G_OBJECT_TYPE_NAME(backend.get()) : "none";
    if (std::strcmp(type, kMemoryBackendType) == 0)
        return "memory";
    // A store chosen for the whole session (GSETTINGS_BACKEND) is where its desktop reads too.
    const char* chosen = std::getenv("GSETTINGS_BACKEND");
    if ((chosen && *chosen) || std::strcmp(type, kDconfBackendType) == 0)
        return {};
    return type;
}

class GSettingsWallpaperBackend final : public WallpaperBackend
{
  public:
    GSettingsWallpaperBackend(const GSettingsWallpaperKeys& keys, GSettingsSchemaSource* source,
                              GSettingsBackend* settingsBackend)
        : WallpaperBackend(keys.kind), m_keys(keys),
          m_source(source ? g_settings_schema_source_ref(source) : nullptr),
          m_settingsBackend(settingsBackend
                                ? static_cast<GSettingsBackend*>(g_object_ref(settingsBackend))
                                : nullptr)
    {
    }

    bool Available() override
    {
        GSettingsSchemaPtr schema = LookUpSchema();
        return schema && g_settings_schema_has_key(schema.get(), m_keys.pictureKey);
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        GSettingsSchemaPtr schema = LookUpSchema();
        if (!schema || !g_settings_schema_has_key(schema.get(), m_keys.pictureKey))
            return Fail(std::string("schema ") + m_keys.schemaId + " with key " +
                            m_keys.pictureKey + " is not installed",
                        FailureReason::SchemaMissing, {m_keys.schemaId});

        std::string value;
        if (m_keys.pictureIsUri)
        {
            GErrorGuard err;
            GCharPtr uri(g_filename_to_uri(absolutePath.c_str(), nullptr, &err.error));
            if (!uri)
                return Fail(std::string("cannot make a file URI: ") + err.Message(),
                            FailureReason::NoFileUri, {err.Message()});
            value = uri.get();
        }
        else
        {
            // A GSettings string is UTF-8: a path in another encoding cannot be stored.
            if (!g_utf8_validate(absolutePath.c_str(), -1, nullptr))
                return Fail(std::string(m_keys.pictureKey) +
                                " holds UTF-8 text, and the path is not valid UTF-8",
                            FailureReason::KeyNeedsUtf8, {m_keys.pictureKey});
            value = absolutePath;
        }

        GObjectPtr<GSettings> settings(NewSettings(schema.get()));
        const std::string elsewhere = StoreNoDesktopReads(settings.get());
        if (elsewhere == "memory")
            return Fail("GIO keeps settings in memory only (is its dconf module installed?)",
                        FailureReason::SettingsInMemoryOnly);
        if (!elsewhere.empty())
            return Fail("GIO stores settings in " + elsewhere +
                            ", not in dconf (is its dconf module installed?)",
                        FailureReason::DconfModuleMissing);
        if (!g_settings_set_string(settings.get(), m_keys.pictureKey, value.c_str()))
            return NotWritable(m_keys.pictureKey);
        const bool writesDark =
            m_keys.darkPictureKey && g_settings_schema_has_key(schema.get(), m_keys.darkPictureKey);
        if (writesDark &&
            !g_settings_set_string(settings.get(), m_keys.darkPictureKey, value.c_str()))
            return NotWritable(m_keys.darkPictureKey);
        if (m_keys.replaceNoneWithZoom && g_settings_schema_has_key(schema.get(), kOptionsKey))
        {
            // Enum keys read as their nick; "none" would leave the desktop without a picture.
            GCharPtr options(g_settings_get_string(settings.get(), kOptionsKey));
            if (g_strcmp0(options.get(), "none") == 0)
                g_settings_set_string(settings.get(), kOptionsKey, "zoom");
        }

        // Writes are optimistic: without a reachable dconf service they seem to succeed until
        // they are flushed. Only a fresh read from the store after the flush tells the truth.
        g_settings_sync();
        GObjectPtr<GSettings> fresh(NewSettings(schema.get()));
        if (!ReadsBack(fresh.get(), m_keys.pictureKey, value) ||
            (writesDark && !ReadsBack(fresh.get(), m_keys.darkPictureKey, value)))
            return Fail(std::string("the settings backend did not keep the new ") +
                            m_keys.pictureKey + " (is the dconf service reachable?)",
                        FailureReason::SettingNotKept, {m_keys.pictureKey});
        return WallpaperResult::Success();
    }

  private:
    GSettingsSchemaPtr LookUpSchema() const
    {
        GSettingsSchemaSource* source =
            m_source ? m_source.get() : g_settings_schema_source_get_default();
        if (!source) // no schemas installed at all
            return nullptr;
        return GSettingsSchemaPtr(g_settings_schema_source_lookup(source, m_keys.schemaId, TRUE));
    }

    GSettings* NewSettings(GSettingsSchema* schema) const
    {
        return g_settings_new_full(schema, m_settingsBackend.get(), nullptr);
    }

    static bool ReadsBack(GSettings* settings, const char* key, const std::string& expected)
    {
        GCharPtr back(g_settings_get_string(settings, key));
        return back && expected == back.get();
    }

    WallpaperResult Fail(const std::string& why, FailureReason reason,
                         std::vector<std::string> arguments = {}) const
    {
        return WallpaperResult::Failure(0, std::string(m_keys.schemaId) + ": " + why, reason,
                                        std::move(arguments));
    }

    WallpaperResult NotWritable(const char* key) const
    {
        return Fail(std::string(key) + " is not writable", FailureReason::SettingLocked, {key});
    }

    const GSettingsWallpaperKeys m_keys;
    GSettingsSchemaSourcePtr m_source;
    GObjectPtr<GSettingsBackend> m_settingsBackend;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeGSettingsBackend(const GSettingsWallpaperKeys& keys,
                                                       GSettingsSchemaSource* source,
                                                       GSettingsBackend* settingsBackend)
{
    return std::make_unique<GSettingsWallpaperBackend>(keys, source, settingsBackend);
}

std::unique_ptr<WallpaperBackend> MakeGnomeBackend()
{
    return MakeGSettingsBackend(kGnomeWallpaperKeys, nullptr);
}

std::unique_ptr<WallpaperBackend> MakeCinnamonBackend()
{
    return MakeGSettingsBackend(kCinnamonWallpaperKeys, nullptr);
}

std::unique_ptr<WallpaperBackend> MakeMateBackend()
{
    return MakeGSettingsBackend(kMateWallpaperKeys, nullptr);
}
