/*
 * Runs one wallpaper change from the shared settings and publishes its result. TryChangeWallpaper
 * fills a request, RunChange carries it out, and the outcome goes either to ReportFailure or into
 * the title, the registered view and the stored number. ChangeWallpaper is the same path with the
 * result dropped.
 */
#include "core/app/change_wallpaper.h"

#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/program_view.h"
#include "core/app/settings.h"
#include "core/app/standard_error.h"
#include "core/engine/change_operation.h"
#include "core/engine/failure_message.h"
#include "core/engine/native_path.h"
#include "core/platform/desktops/wallpaper_service.h"

namespace
{
// The reason as the box's one line: text from outside (a service's error message) may hold
// line breaks, and is UTF-8 or, failing that, the user's encoding.
wxString BoxLine(const std::string& reason)
{
    wxString line = wxString::FromUTF8(reason.c_str(), reason.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, which sends them to the
    // locale's conversion; a reason that was empty from the start skips it.
    if (line.empty() && !reason.empty())
        line = wxString(reason.c_str(), wxConvLibc);
    // Pairs go first so that each becomes one space: "a\r\nb" turns into "a b", where replacing
    // the characters singly would leave two spaces.
    line.Replace(wxT("\r\n"), wxT(" "));
    for (wxChar breakChar : {wxT('\n'), wxT('\r'), wxT('\t')})
        line.Replace(wxString(breakChar), wxT(" "));
    // Trim without an argument cuts the right end only, which removes the space a final line break
    // has become.
    return line.Trim();
}

void ReportFailure(const ChangeOutcome& outcome)
{
    switch (outcome.status)
    {
    case ChangeStatus::FolderNotOpened:
        ShowMessageBox(L"Verzeichnis konnte nicht geöffnet werden", wxT("Zelk Warnung"),
                       wxOK | wxICON_INFORMATION);
        break;
    case ChangeStatus::NoPictures:
        ShowMessageBox(wxT("Keine Bilder Vorhanden!"), wxT("oO"), wxOK | wxICON_EXCLAMATION);
        break;
    case ChangeStatus::ApplyFailed:
        if (!outcome.detail.empty())
            PrintToStandardError(outcome.detail);
        ShowMessageBox(WallpaperFailureMessage(FromNativePath(outcome.path), outcome.errorCode),
                       WallpaperFailureCaption(outcome.errorCode), wxOK | wxICON_ERROR,
                       BoxLine(outcome.reason));
        break;
    case ChangeStatus::Applied:
        break;
    }
}

wxString FileNameOf(const wxString& path)
{
    return path.AfterLast(wxT('/'));
}
} // namespace

void ChangeWallpaper(int number, wxString fileName)
{
    // The cast is needed because the result is marked nodiscard; the user has already been told of
    // a failure by then.
    static_cast<void>(TryChangeWallpaper(number, fileName));
}

bool TryChangeWallpaper(int number, const wxString& fileName)
{
    ChangeRequest request;
    request.folder = ToNativePath(LastFolder);
    request.includeSubDirs = IncludeSubDirs;
    request.allowJpg = AllowJpg;
    request.number = number;
    request.fileName = ToNativePath(fileName);
    request.lastNumber = LastNumber;

    StdRandom random;
    const ChangeOutcome outcome = RunChange(request, random, ActiveWallpaperSetter());
    if (outcome.status != ChangeStatus::Applied)
    {
        ReportFailure(outcome);
        // Leaves before LastNumber is touched, so the number of the last successful change stays
        // in memory and in the settings.
        return false;
    }

    AppTitle = wxT("Zelk << ") + FileNameOf(FromNativePath(outcome.path)) + wxT(" >>");
    // Comes after the title is set, since the view is handed only the index and the count.
    if (ProgramView* view = RegisteredProgramView())
        view->ShowAppliedPicture(outcome.number, outcome.count);

    LastNumber = outcome.number;
    WriteSetting(wxT("Last/LastNumber"), LastNumber);
    return true;
}
