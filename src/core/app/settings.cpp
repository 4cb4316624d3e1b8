#include "core/app/settings.h"

#include "core/app/background_saves.h"
#include "core/app/globals.h"
#include "core/app/locked_file_update.h"
#include "core/app/message_box.h"
#include "core/app/program_view.h"
#include "core/app/standard_error.h"

#include <atomic>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/app.h>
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

/// The user's home folder, where the local settings file lies.
wxString HomeFolder()
{
    // As GLib does: HOME, unless it is empty or relative (a file written to "/" or the working
    // folder instead of the home), then the password database.
    const wxString home = wxGetenv(wxT("HOME"));
    if (home.StartsWith(wxT("/")))
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return wxString(user->pw_dir, *wxConvFileName);
    return home;
}

/// The toolkit's rule for a relative local file name: it lies in the user's configuration
/// directory, the home directory.
wxString AbsoluteLocalFile(const wxString& localFile)
{
    wxFileName name(localFile);
    name.MakeAbsolute(HomeFolder());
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

/// The lines of `text`, each without its line break.
std::vector<wxString> LinesOf(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    for (const wxUniChar c : text)
    {
        if (c == '\n')
        {
            if (line.EndsWith(wxT("\r")))
                line.RemoveLast();
            lines.push_back(line);
            line.clear();
        }
        else
            line += c;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

/// Whether `line` is an entry `name=...` (spaces allowed around the name).
bool IsEntryOf(const wxString& line, const wxString& name)
{
    const int equals = line.Find('=');
    return equals != wxNOT_FOUND &&
           line.Left(static_cast<size_t>(equals)).Strip(wxString::both) == name;
}

/// Whether `after` holds every line of `before`, in their order, but the lines of `key` in its
/// group (which the edit changes): the parser gives up on a file it cannot read to its end,
/// and writing what it kept would lose the rest.
bool KeepsEveryOtherLine(const wxString& before, const wxString& after, const wxString& key)
{
    const wxString group = wxT("[") + key.BeforeLast('/') + wxT("]");
    const wxString name = key.AfterLast('/');
    const std::vector<wxString> kept = LinesOf(after);
    std::size_t next = 0;
    wxString currentGroup;
    for (const wxString& line : LinesOf(before))
    {
        const wxString trimmed = wxString(line).Strip(wxString::both);
        if (trimmed.StartsWith(wxT("[")))
            currentGroup = trimmed;
        else if (currentGroup == group && IsEntryOf(line, name))
            continue;
        while (next < kept.size() && kept[next] != line)
            ++next;
        if (next == kept.size())
            return false;
        ++next;
    }
    return true;
}

/// The settings file `current` with `key` set to `value`, in UTF-8 without a byte-order mark,
/// whatever it was in before: the toolkit writes a file in the encoding it read it in but
/// without the mark, and a UTF-16 file without its mark cannot be read again. Every other line
/// stays as it was, also one that does not parse. Nothing when `current` cannot be read whole
/// (it cannot be decoded, holds a NUL character, which also makes a UTF-16 file without its
/// mark, or the parser stopped before its end): replacing it would lose what it holds.
std::optional<std::string> WithValue(const std::string& current, const wxString& key,
                                     const wxString& value)
{
    const std::optional<wxString> text = DecodeSettingsText(current);
    if (!text || text->find(wxUniChar(0)) != wxString::npos)
        return std::nullopt;
    wxLogNull quiet; // lines that do not parse are kept, and not reported in a log dialog
    wxStringInputStream in(*text);
    wxFileConfig file(in, wxConvUTF8);
    wxMemoryOutputStream out;
    if (!file.Write(key, value) || !file.Save(out, wxConvUTF8))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(out.GetLength()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    if (!KeepsEveryOtherLine(*text, wxString::FromUTF8(bytes.data(), bytes.size()), key))
        return std::nullopt;
    return bytes;
}

/// Stores the values, in their order, in one update of the file at `path`. Safe on any thread:
/// it touches nothing but the file and its own objects.
bool SaveValues(const std::string& path, const std::vector<SettingValue>& values)
{
    const FileUpdateResult saved =
        UpdateFileLocked(path,
                         [&](const std::string& current)
                         {
                             std::optional<std::string> content = current;
                             for (const SettingValue& value : values)
                             {
                                 content = WithValue(*content, value.first, value.second);
                                 if (!content)
                                     break;
                             }
                             return content;
                         });
    if (!saved.ok)
    {
        std::string keys;
        for (const SettingValue& value : values)
            keys += (keys.empty() ? "" : ", ") + std::string(wxString(value.first).utf8_str());
        PrintToStandardError(keys + " not saved: " + saved.detail);
    }
    return saved.ok;
}

// While the window runs, its saves go to a thread of their own (SaveSettingsInBackground).
// A raw pointer: a process that ends without EndRun must not join the thread on its way out.
BackgroundSaves* background = nullptr;
// Failed background saves whose warning box the window's thread has yet to show.
std::atomic<int> boxesOwed{0};

void ShowOwedBoxes()
{
    for (int owed = boxesOwed.exchange(0); owed > 0; --owed)
        ShowSaveFailed();
}

/// The text a value has in the settings file, as the toolkit's Write makes it for the type.
wxString StoredText(const wxString& value)
{
    return value;
}
wxString StoredText(long value)
{
    return wxString::Format(wxT("%ld"), value);
}
wxString StoredText(bool value)
{
    return value ? wxT("1") : wxT("0");
}

template <typename T> bool Store(const wxString& key, const T& value)
{
    const auto* settings = dynamic_cast<const SettingsConfig*>(Settings);
    if (!settings)
    {
        ShowSaveFailed();
        return false;
    }
    if (background)
    {
        background->Store(key.ToStdWstring(), StoredText(value).ToStdWstring());
        return true;
    }
    if (!SaveValues(settings->LocalFile().fn_str().data(),
                    {{key.ToStdWstring(), StoredText(value).ToStdWstring()}}))
    {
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
    // The local file in the home directory, named in full: the toolkit would take HOME as it
    // is. The global one is relative: the toolkit puts it in the system configuration folder.
    return OpenSettings(AbsoluteLocalFile(kLocalSettingsName), kGlobalSettingsName);
}

std::unique_ptr<SettingsConfig> OpenSettings(const wxString& localFile, const wxString& globalFile)
{
    wxLogNull quiet; // an unreadable file yields the defaults, not a log dialog
    return std::make_unique<SettingsConfig>(localFile, globalFile);
}

void ReadSettings()
{
    Settings->Read(wxT("Last/LastFolder"), &LastFolder, HomeFolder());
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

void SaveSettingsInBackground()
{
    const auto* settings = dynamic_cast<const SettingsConfig*>(Settings);
    if (background || !settings)
        return;
    const std::string path = settings->LocalFile().fn_str().data();
    background = new BackgroundSaves(
        [path](const std::vector<SettingValue>& values)
        {
            if (SaveValues(path, values))
                return;
            // The box is shown by the window's thread, from its event loop, or at the latest
            // when the saves are finished.
            if (boxesOwed.fetch_add(1) == 0)
            {
                if (wxAppConsole* app = wxAppConsole::GetInstance())
                    app->CallAfter([] { ShowOwedBoxes(); });
            }
        });
}

void FinishBackgroundSaves()
{
    delete std::exchange(background, nullptr);
    ShowOwedBoxes();
}
