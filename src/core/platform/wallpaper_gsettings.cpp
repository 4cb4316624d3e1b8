#include "core/platform/glib_ptr.h"
#include "core/platform/wallpaper_backend.h"

#include <gio/gio.h>

// Aborting calls to avoid: g_settings_new() on a schema that is not installed, and any get or
// set of a key the schema lacks, end the whole process. Everything here goes through a schema
// looked up first and keys checked with g_settings_schema_has_key().

const GSettingsWallpaperKeys kGnomeWallpaperKeys = {
    "gnome", "org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark", true};
const GSettingsWallpaperKeys kCinnamonWallpaperKeys = {
    "cinnamon", "org.cinnamon.desktop.background", "picture-uri", true, nullptr, true};
// MATE's picture-options has no "none" (0 is "wallpaper", i.e. tiled), so it is left alone.
const GSettingsWallpaperKeys kMateWallpaperKeys = {
    "mate", "org.mate.background", "picture-filename", false, nullptr, false};

namespace
{
constexpr const char* kOptionsKey = "picture-options";

struct SchemaDeleter
{
    void operator()(GSettingsSchema* s) const { g_settings_schema_unref(s); }
};
struct SchemaSourceDeleter
{
    void operator()(GSettingsSchemaSource* s) const { g_settings_schema_source_unref(s); }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaDeleter>;
using SchemaSourcePtr = std::unique_ptr<GSettingsSchemaSource, SchemaSourceDeleter>;

class GSettingsWallpaperBackend final : public WallpaperBackend
{
  public:
    GSettingsWallpaperBackend(const GSettingsWallpaperKeys& keys, GSettingsSchemaSource* source)
        : m_keys(keys), m_source(source ? g_settings_schema_source_ref(source) : nullptr)
    {
    }

    const char* Name() const override { return m_keys.backendName; }

    bool Available() override
    {
        SchemaPtr schema = LookUpSchema();
        return schema && g_settings_schema_has_key(schema.get(), m_keys.pictureKey);
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        SchemaPtr schema = LookUpSchema();
        if (!schema || !g_settings_schema_has_key(schema.get(), m_keys.pictureKey))
            return Fail(std::string("schema ") + m_keys.schemaId + " with key " +
                        m_keys.pictureKey + " is not installed");

        std::string value;
        if (m_keys.pictureIsUri)
        {
            GErrorGuard err;
            GCharPtr uri(g_filename_to_uri(absolutePath.c_str(), nullptr, &err.error));
            if (!uri)
                return Fail(std::string("cannot make a file URI: ") + err.Message());
            value = uri.get();
        }
        else
        {
            // A GSettings string is UTF-8: a path in another encoding cannot be stored.
            if (!g_utf8_validate(absolutePath.c_str(), -1, nullptr))
                return Fail(std::string(m_keys.pictureKey) +
                            " holds UTF-8 text, and the path is not valid UTF-8");
            value = absolutePath;
        }

        GObjectPtr<GSettings> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
        if (!g_settings_set_string(settings.get(), m_keys.pictureKey, value.c_str()))
            return Fail(std::string(m_keys.pictureKey) + " is not writable");
        const bool writesDark =
            m_keys.darkPictureKey && g_settings_schema_has_key(schema.get(), m_keys.darkPictureKey);
        if (writesDark &&
            !g_settings_set_string(settings.get(), m_keys.darkPictureKey, value.c_str()))
            return Fail(std::string(m_keys.darkPictureKey) + " is not writable");
        if (m_keys.replaceNoneWithZoom && g_settings_schema_has_key(schema.get(), kOptionsKey))
        {
            // Enum keys read as their nick; "none" would leave the desktop without a picture.
            GCharPtr options(g_settings_get_string(settings.get(), kOptionsKey));
            if (g_strcmp0(options.get(), "none") == 0)
                g_settings_set_string(settings.get(), kOptionsKey, "zoom");
        }

        // Writes are optimistic: without a reachable dconf service they seem to succeed until
        // they are flushed. Only the value read back after the flush tells the truth.
        g_settings_sync();
        if (!ReadsBack(settings.get(), m_keys.pictureKey, value) ||
            (writesDark && !ReadsBack(settings.get(), m_keys.darkPictureKey, value)))
            return Fail(std::string("the settings backend did not keep the new ") +
                        m_keys.pictureKey + " (is the dconf service reachable?)");
        return WallpaperResult::Success();
    }

  private:
    SchemaPtr LookUpSchema() const
    {
        GSettingsSchemaSource* source =
            m_source ? m_source.get() : g_settings_schema_source_get_default();
        if (!source) // no schemas installed at all
            return nullptr;
        return SchemaPtr(g_settings_schema_source_lookup(source, m_keys.schemaId, TRUE));
    }

    static bool ReadsBack(GSettings* settings, const char* key, const std::string& expected)
    {
        GCharPtr back(g_settings_get_string(settings, key));
        return back && expected == back.get();
    }

    WallpaperResult Fail(const std::string& why) const
    {
        return WallpaperResult::Failure(0, std::string(m_keys.schemaId) + ": " + why);
    }

    const GSettingsWallpaperKeys m_keys;
    SchemaSourcePtr m_source;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeGSettingsBackend(const GSettingsWallpaperKeys& keys,
                                                       GSettingsSchemaSource* source)
{
    return std::make_unique<GSettingsWallpaperBackend>(keys, source);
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
