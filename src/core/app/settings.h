#pragma once

#include <memory>
#include <wx/string.h>

class wxFileConfig;

// Names of the settings files: the local one in the home directory (read and written), the
// global one in the system configuration directory (read only).
extern const wxChar* const kLocalSettingsName;
extern const wxChar* const kGlobalSettingsName;

/// The settings object on the two standard files.
std::unique_ptr<wxFileConfig> OpenSettings();
/// The same on explicit files (absolute paths), for tools and tests.
std::unique_ptr<wxFileConfig> OpenSettings(const wxString& localFile, const wxString& globalFile);

/// Reads the four stored values from `Settings` into their globals, with their defaults.
void ReadSettings();

/// Stores one value in `Settings` and writes the local file at once (atomically replaced), so
/// that nothing is lost when the session ends abruptly. On failure the user sees the warning
/// box; the caller's global keeps its new value either way. Returns whether it was stored.
bool WriteSetting(const wxString& key, const wxString& value);
bool WriteSetting(const wxString& key, long value);
bool WriteSetting(const wxString& key, bool value);
inline bool WriteSetting(const wxString& key, int value)
{
    return WriteSetting(key, static_cast<long>(value));
}
// A bare literal would silently pick the bool form; pass a wxString.
bool WriteSetting(const wxString& key, const wchar_t* value) = delete;
bool WriteSetting(const wxString& key, const char* value) = delete;

/// Shows `folder` in the registered view (the window's folder label) and stores it as
/// "Last/LastFolder". Callers assign LastFolder first.
void SaveLastFolder(wxString folder);
