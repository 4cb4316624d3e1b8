#pragma once

#include <memory>
#include <wx/fileconf.h>
#include <wx/string.h>

// Names of the settings files: the local one in the home directory (read and written), the
// global one in the system configuration directory (read only).
extern const wxChar* const kLocalSettingsName;
extern const wxChar* const kGlobalSettingsName;

/// The settings object: both files, read into memory when it is made. It never writes them
/// itself, not even when it is destroyed: each stored value goes to the local file at once and
/// on its own (WriteSetting), so that nothing it holds from the start can undo what another
/// running instance has stored since.
class SettingsConfig : public wxFileConfig
{
  public:
    SettingsConfig(const wxString& localFile, const wxString& globalFile);

    /// The local file's absolute path, where the toolkit read it from.
    const wxString& LocalFile() const { return m_localFile; }

  private:
    wxString m_localFile;
};

/// The settings object on the two standard files.
std::unique_ptr<SettingsConfig> OpenSettings();
/// The same on explicit files (absolute paths), for tools and tests.
std::unique_ptr<SettingsConfig> OpenSettings(const wxString& localFile, const wxString& globalFile);

/// Reads the four stored values from `Settings` into their globals, with their defaults.
void ReadSettings();

/// Stores one value in the local file of `Settings` at once, so that nothing is lost when the
/// session ends abruptly. Only this key changes: the file is read afresh under a lock and
/// replaced atomically (see UpdateFileLocked), so values another instance stored are kept. On
/// failure the user sees the warning box; the caller's global keeps its new value either way.
/// Returns whether it was stored; with saves in the background, whether it was handed over.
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

/// Makes `folder` the picture folder (LastFolder), shows it in the registered view (the window's
/// folder label) and stores it as "Last/LastFolder".
void SaveLastFolder(const wxString& folder);

/// From here on, WriteSetting hands its values to a thread of its own and returns at once, so
/// that a save waiting for the file's lock never holds up the caller (the window's event loop).
/// The values are saved in their order; a failed save's warning box comes through the running
/// application's event loop.
void SaveSettingsInBackground();

/// Waits until every value handed over is saved (or failed, with its box), then saves on the
/// caller's thread again. Called before the settings object goes.
void FinishBackgroundSaves();
