#pragma once

// For the backends' own tests: backends in variants the program never builds (another schema
// source, a given screen layout) and the pure steps inside them. The program itself uses
// wallpaper_backend.h only.

#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/desktops/xfce_screen_layout.h"

#include <memory>
#include <string>

/// The settings a GSettings backend writes; the three desktops differ only in these.
struct GSettingsWallpaperKeys
{
    BackendKind kind;
    const char* schemaId;
    const char* pictureKey;
    bool pictureIsUri;          // a file:// URI (GNOME, Cinnamon) or a plain path (MATE)
    const char* darkPictureKey; // written only where the schema has it; may be nullptr
    bool replaceNoneWithZoom;   // "picture-options" = none draws nothing
    // Bytes of a path that the desktop (Budgie) cannot show a picture for, however it is
    // written into the setting; nullptr: none.
    const char* unshownPathBytes = nullptr;
};
extern const GSettingsWallpaperKeys kGnomeWallpaperKeys;
extern const GSettingsWallpaperKeys kBudgieWallpaperKeys;
extern const GSettingsWallpaperKeys kCinnamonWallpaperKeys;
extern const GSettingsWallpaperKeys kMateWallpaperKeys;

/// A GSettings backend for `keys`, looking the schema up in `source` (nullptr = the default
/// source, i.e. the installed schemas and GSETTINGS_SCHEMA_DIR) and storing through
/// `settingsBackend` (nullptr = GIO's default one). Keeps a reference to both.
struct _GSettingsSchemaSource;
struct _GSettingsBackend;
std::unique_ptr<WallpaperBackend>
MakeGSettingsBackend(const GSettingsWallpaperKeys& keys, _GSettingsSchemaSource* source,
                     _GSettingsBackend* settingsBackend = nullptr);

/// The xfconf backend with the layout for a fresh profile given by the caller.
std::unique_ptr<WallpaperBackend> MakeXfceBackend(XfceScreenLayout freshProfileLayout);

/// Escapes a path for sway's `output * bg` argument, which sway runs through wordexp().
std::string QuoteForSway(const std::string& path);
