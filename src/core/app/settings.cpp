#include "core/app/settings.h"

#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/program_view.h"
#include "core/toolkit_seam.h"

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/log.h>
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

// Writes the local file now. The toolkit would report a failure in its own log dialog; the
// user gets our warning box instead, so its messages are kept out of the way.
bool FlushSettings()
{
    wxLogNull quiet;
    return Settings->Flush();
}

template <typename T> bool WriteAndFlush(const wxString& key, const T& value)
{
    if (!Settings || !Settings->Write(key, value) || !FlushSettings())
    {
        ShowSaveFailed();
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<wxFileConfig> OpenSettings()
{
    // Relative names: the toolkit puts the local file in the home directory and the global
    // one in the system configuration directory.
    return OpenSettings(kLocalSettingsName, kGlobalSettingsName);
}

std::unique_ptr<wxFileConfig> OpenSettings(const wxString& localFile, const wxString& globalFile)
{
    wxLogNull quiet; // an unreadable file yields the defaults, not a log dialog
    return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, localFile, globalFile,
                                          kSettingsStyle, wxConvAuto());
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
    return WriteAndFlush(key, value);
}

bool WriteSetting(const wxString& key, long value)
{
    return WriteAndFlush(key, value);
}

bool WriteSetting(const wxString& key, bool value)
{
    return WriteAndFlush(key, value);
}

void SaveLastFolder(wxString folder)
{
    if (ProgramView* view = RegisteredProgramView())
        view->ShowFolder(folder);
    WriteSetting(wxT("Last/LastFolder"), folder);
}
