/*
 * Pairs GLib types with their release functions, so that a unique_ptr gives back what it holds
 * when it goes out of scope. The deleters need no null check, because unique_ptr calls them only
 * for a non-null pointer.
 */
#pragma once

#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>
#include <memory>

// Owners for the GLib values the backends handle, so that every early return frees them.

struct GFreeDeleter
{
    void operator()(gpointer p) const { g_free(p); }
};
struct GObjectDeleter
{
    // Drops one reference, so the pointer must come with a reference of its own; a borrowed one
    // needs g_object_ref first.
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct GVariantDeleter
{
    void operator()(GVariant* v) const { g_variant_unref(v); }
};

struct GStrvDeleter
{
    // Frees the strings as well as the array, and finds the end by its NULL terminator.
    void operator()(gchar** v) const { g_strfreev(v); }
};
struct GSettingsSchemaDeleter
{
    void operator()(GSettingsSchema* s) const { g_settings_schema_unref(s); }
};
struct GSettingsSchemaSourceDeleter
{
    void operator()(GSettingsSchemaSource* s) const { g_settings_schema_source_unref(s); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GStrvPtr = std::unique_ptr<gchar*, GStrvDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GSettingsSchemaPtr = std::unique_ptr<GSettingsSchema, GSettingsSchemaDeleter>;
using GSettingsSchemaSourcePtr =
    std::unique_ptr<GSettingsSchemaSource, GSettingsSchemaSourceDeleter>;

/// Owns the GError a GLib call may leave behind: `GErrorGuard err; f(..., &err.error);`.
struct GErrorGuard
{
    // GLib expects this to be null when a call starts, so an error already set must not be passed
    // on to another call.
    GError* error = nullptr;

    GErrorGuard() = default;
    GErrorGuard(const GErrorGuard&) = delete;
    GErrorGuard& operator=(const GErrorGuard&) = delete;
    ~GErrorGuard()
    {
        if (error)
            g_error_free(error);
    }
    const char* Message() const { return error ? error->message : "unknown error"; }
};
