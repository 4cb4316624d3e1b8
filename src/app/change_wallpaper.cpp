/*
 * Copies the shared settings into one request, has RunChange do the work, and turns its outcome
 * either into a message box or into a new title, a call to the registered view and a stored
 * number. A failure leaves title, view and number as they were. The view is a plain function
 * pointer kept here between calls.
 */
#include "app/change_wallpaper.h"

#include "app/globals.h"
#include "app/message_box.h"
#include "app/settings.h"
#include "engine/change_operation.h"
#include "engine/failure_message.h"
#include "engine/native_path.h"
#include "platform/wallpaper_service.h"

#include <cstdio>

namespace
{
// Tested before each call, so a change made while no view is registered still succeeds.
AppliedPictureView appliedPictureView = nullptr;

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
        // The box is built from the path and error code alone, so the detail text goes to standard
        // error.
        if (!outcome.detail.empty())
            fprintf(stderr, "zelk: %s\n", outcome.detail.c_str());
        ShowMessageBox(WallpaperFailureMessage(FromNativePath(outcome.path), outcome.errorCode),
                       WallpaperFailureCaption(outcome.errorCode), wxOK | wxICON_ERROR);
        break;
    case ChangeStatus::Applied:
        break;
    }
}

wxString FileNameOf(const wxString& path)
{
    // AfterLast returns the whole string when there is no slash: "/a/b.png" gives "b.png", and
    // "b.png" stays "b.png".
    return path.AfterLast(wxT('/'));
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
        // Set before the view is called, because the view receives only the two numbers and finds
        // the title in AppTitle.
        AppTitle = wxT("Zelk << ") + FileNameOf(FromNativePath(outcome.path)) + wxT(" >>");
        if (appliedPictureView)
            appliedPictureView(outcome.number, outcome.count);
    }

    LastNumber = outcome.number;
    WriteSetting(wxT("Last/LastNumber"), LastNumber);
}

void ShowAppliedPicturesIn(AppliedPictureView view)
{
    appliedPictureView = view;
}
