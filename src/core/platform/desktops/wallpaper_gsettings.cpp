#include "core/platform/desktops/dbus_names.h"
#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "core/platform/system/glib_ptr.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gio/gio.h>
#include <memory>
#include <thread>

// Aborting calls to avoid: g_settings_new() on a schema that is not installed, and any get or
// set of a key the schema lacks, end the whole process. Everything here goes through a schema
// looked up first and keys checked with g_settings_schema_has_key().

const GSettingsWallpaperKeys kGnomeWallpaperKeys = {
    BackendKind::Gnome, "org.gnome.desktop.background",
    "picture-uri",      true,
    "picture-uri-dark", true};
// budgie-wm 10.7 reads the picture through GNOME's own parser (a file URI of an existing file,
// nothing else), then turns the decoded path back into a URI by putting "file://" in front, which
// GLib rejects for a '#' and decodes again for a '%': the desktop stays black or shows another
// file. A path or a twice-escaped URI fails the first parser instead (the default picture).
const GSettingsWallpaperKeys kBudgieWallpaperKeys = {BackendKind::Budgie,
                                                     "org.gnome.desktop.background",
                                                     "picture-uri",
                                                     true,
                                                     "picture-uri-dark",
                                                     true,
                                                     "#%"};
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

// dconf writes go to dconf-service over D-Bus, and g_settings_sync() waits for its answer with
// D-Bus's default time-out of 25 s. A stopped or stalled service is asked first, then the
// flush is waited for only as long as any other desktop's service.
constexpr const char* kDconfService = "ca.desrt.dconf";
constexpr const char* kDconfWriter = "/ca/desrt/dconf/Writer/user";

// Whether dconf-service answers within the time limit (starting it if it does not run yet).
// Without a session bus `noBus` is set.
bool DconfServiceAnswers(std::string& error, bool& noBus)
{
    GObjectPtr<GDBusConnection> bus = ConnectSessionBus(error);
    noBus = !bus;
    if (!bus)
        return false;
    GErrorGuard err;
    GVariantPtr reply(g_dbus_connection_call_sync(
        bus.get(), kDconfService, kDconfWriter, "org.freedesktop.DBus.Peer", "Ping", nullptr,
        nullptr, G_DBUS_CALL_FLAGS_NONE, kServiceTimeoutMillis, nullptr, &err.error));
    if (!reply)
        error = err.Message();
    return reply != nullptr;
}

// g_settings_sync(), waited for at most `limit`. On time-out the flush goes on in the
// background; the thread holds nothing of the caller's.
bool SyncWithin(std::chrono::milliseconds limit)
{
    auto flushed = std::make_shared<std::promise<void>>();
    std::future<void> done = flushed->get_future();
    std::thread(
        [flushed]
        {
            g_settings_sync();
            flushed->set_value();
        })
        .detach();
    return done.wait_for(limit) == std::future_status::ready;
}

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

        if (m_keys.unshownPathBytes &&
            absolutePath.find_first_of(m_keys.unshownPathBytes) != std::string::npos)
            return Fail(std::string("the desktop shows no picture whose path holds one of ") +
                            m_keys.unshownPathBytes,
                        FailureReason::BudgiePathNotShown);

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
        // One time limit for the whole change, however many keys it writes.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kServiceTimeoutMillis);
        const bool dconf = elsewhere.empty() && !m_settingsBackend && UsesDconf(settings.get());
        std::string serviceError;
        bool noBus = false;
        if (dconf && !DconfServiceAnswers(serviceError, noBus))
            return noBus ? Fail("no session bus to reach dconf-service: " + serviceError,
                                FailureReason::NoSessionBusForDconf)
                         : NoAnswer(serviceError);
        // Every key goes to the store in one write, flushed (and waited for) once.
        g_settings_delay(settings.get());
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

        g_settings_apply(settings.get());

        // Writes are optimistic: without a reachable dconf service they seem to succeed until
        // they are flushed. Only a fresh read from the store after the flush tells the truth.
        // A service that answered at all gets a second at least to store the keys.
        const auto remaining = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now()),
                                        std::chrono::milliseconds(1000));
        if (!SyncWithin(remaining))
            return NoAnswer("no answer to the write within " +
                            std::to_string(kServiceTimeoutMillis / 1000) + " s");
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

    static bool UsesDconf(GSettings* settings)
    {
        GSettingsBackend* raw = nullptr;
        g_object_get(settings, "backend", &raw, nullptr);
        GObjectPtr<GSettingsBackend> backend(raw);
        return backend && std::strcmp(G_OBJECT_TYPE_NAME(backend.get()), kDconfBackendType) == 0;
    }

    WallpaperResult NoAnswer(const std::string& error) const
    {
        return Fail("dconf-service does not answer: " + error, FailureReason::DconfNoAnswer,
                    {std::to_string(kServiceTimeoutMillis / 1000)});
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

std::unique_ptr<WallpaperBackend> MakeBudgieBackend()
{
    return MakeGSettingsBackend(kBudgieWallpaperKeys, nullptr);
}

std::unique_ptr<WallpaperBackend> MakeCinnamonBackend()
{
    return MakeGSettingsBackend(kCinnamonWallpaperKeys, nullptr);
}

std::unique_ptr<WallpaperBackend> MakeMateBackend()
{
    return MakeGSettingsBackend(kMateWallpaperKeys, nullptr);
}
