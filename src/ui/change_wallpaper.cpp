/*
 * Carries out one wallpaper change and shows the user how it went. ChangeWallpaper packs the
 * global settings and its arguments into a request and hands it to RunChange. A failure is
 * reported in a box and leaves the title, LastNumber and the stored setting as they were. On
 * success the title, status bar and tray tooltip are updated first, then the new number is kept.
 */
#include "ui/change_wallpaper.h"

#include "app/globals.h"
#include "app/settings.h"
#include "engine/change_operation.h"
#include "engine/failure_message.h"
#include "engine/native_path.h"
#include "engine/number_text.h"
#include "platform/wallpaper_service.h"
#include "ui/main_frame.h"
#include "ui/tray_icon.h"

#include <cstdio>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

namespace
{
void ReportFailure(const ChangeOutcome& outcome)
{
    switch (outcome.status)
    {
    case ChangeStatus::FolderNotOpened:
        wxMessageBox(L"Verzeichnis konnte nicht geöffnet werden", wxT("Zelk Warnung"),
                     wxOK | wxICON_INFORMATION);
        break;
    case ChangeStatus::NoPictures:
        wxMessageBox(wxT("Keine Bilder Vorhanden!"), wxT("oO"), wxOK | wxICON_EXCLAMATION);
        break;
    case ChangeStatus::ApplyFailed:
        // The detail goes to standard error only; the box text is made from the path and error
        // code.
        if (!outcome.detail.empty())
            fprintf(stderr, "zelk: %s\n", outcome.detail.c_str());
        wxMessageBox(WallpaperFailureMessage(FromNativePath(outcome.path), outcome.errorCode),
                     WallpaperFailureCaption(outcome.errorCode), wxOK | wxICON_ERROR);
        break;
    case ChangeStatus::Applied:
        break;
    }
}

// A path without a slash comes back whole.
wxString FileNameOf(const wxString& path)
{
    return path.AfterLast(wxT('/'));
}

// "3/17" for the third of seventeen pictures.
wxString PositionText(int number, int count)
{
    // The number counts from 0, so 2 is shown as 3.
    return NumberToString(number + 1) + wxT("/") + NumberToString(count);
}
} // namespace

void ChangeWallpaper(int number, wxString fileName)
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
        return;
    }

    // Without a window (the exit switch) there is nothing to show.
    if (!Options.Found(wxT("e")))
    {
        AppTitle = wxT("Zelk << ") + FileNameOf(FromNativePath(outcome.path)) + wxT(" >>");
        // Status fields count from 0, so this is the second one.
        if (StatusBar)
            StatusBar->SetStatusText(PositionText(outcome.number, outcome.count), 1);
        if (MainFrame)
        {
            MainFrame->SetLabel(AppTitle);
            if (MainFrame->m_taskBarIcon)
                MainFrame->m_taskBarIcon->UpdateTooltip(AppTitle);
        }
    }

    // Stands outside the block above, so the number is kept with the "e" option too. The next call
    // passes it on as lastNumber.
    LastNumber = outcome.number;
    WriteSetting(wxT("Last/LastNumber"), LastNumber);
}
