#include "core/app/settings.h"

#include "core/app/globals.h"
#include "core/app/locked_file_update.h"
#include "core/app/message_box.h"
#include "core/app/program_view.h"
#include "core/app/standard_error.h"

#include <optional>
#include <string>
#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

const wxChar* const kLocalSettingsName = wxT("Zelk_Settings.ini");
const wxChar* const kGlobalSettingsName = wxT("Zelk_Settings_Global.ini");

namespace
{
constexpr long kSettingsStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;

void ShowSaveFailed()
{
    ShowMessageBox(wxT("Speichern fehlgeschlagen!"), wxT("Zelk Warnung"), wxOK | wxICON_ERROR);
}

/// The toolkit's rule for a relative local file name: it lies in the user's configuration
/// directory, the home directory.
wxString AbsoluteLocalFile(const wxString& localFile)
{
    wxFileName name(localFile);
    name.MakeAbsolute(wxStandardPaths::Get().GetUserConfigDir());
    return name.GetFullPath();
}

/// The text of a settings file as the toolkit reads it at start (wxConvAuto: the encoding a
/// byte-order mark names, else UTF-8, else Latin-1). Nothing when the bytes cannot be decoded
/// at all, e.g. UTF-16 cut in the middle of a character.
std::optional<wxString> DecodeSettingsText(const std::string& bytes)
{
    size_t markLength = 0;
    const wxBOM mark = wxConvAuto::DetectBOM(bytes.data(), bytes.size());
    if (mark != wxBOM_None && mark != wxBOM_Unknown)
        wxConvAuto::GetBOMChars(mark, &markLength);
    if (bytes.size() == markLength)
        return wxString(); // empty, or a mark alone
    wxConvAuto conv;
    size_t length = 0;
    const wxWCharBuffer wide = conv.cMB2WC(bytes.data(), bytes.size(), &length);
    if (!wide.data())
        return std::nullopt;
    return wxString(wide.data(), length);
}

/// The settings file `current` with `key` set to `value`, in UTF-8 without a byte-order mark,
/// whatever it was in before: the toolkit writes a file in the encoding it read it in but
/// without the mark, and a UTF-16 file without its mark cannot be read again. Every other line
/// stays as it was, also one that does not parse. Nothing when `current` cannot be decoded:
/// replacing it would lose what it holds.
template <typename T>
std::optional<std::string> WithValue(const std::string& current, const wxString& key,
                                     const T& value)
{
    const std::optional<wxString> text = DecodeSettingsText(current);
    if (!text)
        return std::nullopt;
    wxLogNull quiet; // lines that do not parse are kept, and not reported in a log dialog
    wxStringInputStream in(*text);
    wxFileConfig file(in, wxConvUTF8);
    wxMemoryOutputStream out;
    if (!file.Write(key, value) || !file.Save(out, wxConvUTF8))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(out.GetLength()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

template <typename T> bool Store(const wxString& key, const T& value)
{
    const auto* settings = dynamic_cast<const SettingsConfig*>(Settings);
    if (!settings)
    {
        ShowSaveFailed();
        return false;
    }
    const FileUpdateResult saved =
        UpdateFileLocked(settings->LocalFile().fn_str().data(), [&](const std::string& current)
                         { return WithValue(current, key, value); });
    if (!saved.ok)
    {
        PrintToStandardError(std::string(key.utf8_str()) + " not saved: " + saved.detail);
        ShowSaveFailed();
        return false;
    }
    return true;
}
} // namespace

SettingsConfig::SettingsConfig(const wxString& localFile, const wxString& globalFile)
    : wxFileConfig(wxEmptyString, wxEmptyString, localFile, globalFile, kSettingsStyle,
                   wxConvAuto()),
      m_localFile(AbsoluteLocalFile(localFile))
{
    // Writing the whole file from memory would bring back values another instance replaced.
    DisableAutoSave();
}

std::unique_ptr<SettingsConfig> OpenSettings()
{
    // Relative names: the toolkit puts the local file in the home directory and the global
    // one in the system configuration directory.
    return OpenSettings(kLocalSettingsName, kGlobalSettingsName);
}

std::unique_ptr<SettingsConfig> OpenSettings(const wxString& localFile, const wxString& globalFile)
{
    wxLogNull quiet; // an unreadable file yields the defaults, not a log dialog
    return std::make_unique<SettingsConfig>(localFile, globalFile);
}

void ReadSettings()
{
    Settings->Read(wxT("Last/LastFolder"), &LastFolder, wxGetHomeDir());
    Settings->Read(wxT("Last/LastNumber"), &LastNumber, -2);
    Settings->Read(wxT("Config/StartWithNewPic"), &StartWithNewPic, false);
    Settings->Read(wxT("Config/IncludeSubDirs"), &IncludeSubDirs, false);
}

bool WriteSetting(const wxString& key, const wxString& value)
{
    return Store(key, value);
}

bool WriteSetting(const wxString& key, long value)
{
    return Store(key, value);
}

bool WriteSetting(const wxString& key, bool value)
{
    return Store(key, value);
}

void SaveLastFolder(const wxString& folder)
{
    LastFolder = folder;
    if (ProgramView* view = RegisteredProgramView())
        view->ShowFolder(LastFolder);
    WriteSetting(wxT("Last/LastFolder"), LastFolder);
}
